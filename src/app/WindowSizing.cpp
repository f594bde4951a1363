/*
 * Computes the window's first size from a display query passed in as a function, so the fallback
 * for a failing query sits in one place.
 */
#include "WindowSizing.h"

#include "LoggingService.h"

#include <QGuiApplication>
#include <QScreen>

#include <stdexcept>

namespace tavoru {

namespace {

// The minimum is applied last and wins on small displays: 1920 × 1080 gives 1632 × 918, capped to
// 1100 × 900, while 640 × 480 gives 544 × 408, raised to 800 × 600.
int fit(int displayLength, int maximum, int minimum) {
    int length = int(displayLength * 0.85);
    if (length > maximum)
        length = maximum;
    if (length < minimum)
        length = minimum;
    return length;
}

} // namespace

QSize windowSizeForDisplay(QSize display) {
    return QSize(fit(display.width(), 1100, kMinimumWindowSize.width()),
                 fit(display.height(), 900, kMinimumWindowSize.height()));
}

QSize initialWindowSize(const std::function<QSize()>& queryDisplay, LoggingService& log) {
    try {
        return windowSizeForDisplay(queryDisplay());
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        log.log(QStringLiteral("Error obteniendo dimensiones de pantalla para ajuste dinámico: ") + text,
                LogLevel::warning, text);
        return kFallbackWindowSize;
    }
}

QSize primaryDisplaySize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw std::runtime_error("no primary screen");
    const QSize size = screen->size();
    // Without this check an empty size would quietly become the minimum instead of the fallback.
    if (size.isEmpty())
        throw std::runtime_error("the primary screen reports no size");
    return size;
}

} // namespace tavoru
