#include "AppScope.h"
#include "GuiTestSupport.h"
#include "LoggingService.h"
#include "TavoruApplication.h"
#include "TempStore.h"
#include "ThemeProvider.h"
#include "WindowSizing.h"

#include <QCalendarWidget>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavoru {
namespace {

QString logText() {
    QFile file(LoggingService::currentLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct LoggedStore {
    test::TempStore temp;
    LoggedStore() {
        LoggingService::resetForTesting();
        LoggingService::init();
    }
    ~LoggedStore() { LoggingService::resetForTesting(); }
};

TEST(WindowSizing, FollowsTheDisplayWithinBounds) {
    struct Case {
        QSize display;
        QSize window;
    };
    for (const Case& c : {Case{{1920, 1080}, {1100, 900}}, Case{{1280, 720}, {1088, 612}}, Case{{800, 600}, {800, 600}},
                          Case{{3840, 2160}, {1100, 900}}, Case{{1366, 768}, {1100, 652}}}) {
        EXPECT_EQ(windowSizeForDisplay(c.display), c.window) << c.display.width() << "x" << c.display.height();
    }
}

TEST(WindowSizing, AFailedDisplayQueryFallsBackAndWarnsOnce) {
    LoggedStore logged;
    const QSize size = initialWindowSize([]() -> QSize { throw std::runtime_error("sin pantalla"); });
    EXPECT_EQ(size, QSize(1100, 850));
    const QString text = logText();
    EXPECT_EQ(text.count(QStringLiteral("Error obteniendo dimensiones de pantalla para ajuste dinámico: sin pantalla")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("[WARNING]")));
}

// An exception thrown by an event handler is logged with the interface prefix and the program goes on.
TEST(ErrorHook, AnEscapedExceptionIsLoggedAndTheProgramContinues) {
    LoggedStore logged;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("falla al dibujar"); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(logText().contains(QStringLiteral("[ERROR] Error de la interfaz: falla al dibujar")));
    bool stillWorks = false;
    QObject::disconnect(&button, nullptr, nullptr, nullptr);
    QObject::connect(&button, &QPushButton::clicked, [&] { stillWorks = true; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(stillWorks);
}

TEST(Locale, DatePickersReadInSpanishWhateverTheSystemLanguage) {
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().language(), QLocale::Spanish);
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("marzo"));
}

// A theme change restyles the whole application at once and is what the next tree starts with.
TEST(Theme, AChangeAppliesAtOnceAndIsKept) {
    test::TempStore temp;
    AppShell shell(std::make_shared<DialogService>());
    shell.scope().get<ThemeProvider>().setTheme(QStringLiteral("lavanda"));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#5e35b1")));
    AppShell next(std::make_shared<DialogService>());
    EXPECT_EQ(next.scope().get<ThemeProvider>().currentThemeId(), QStringLiteral("lavanda"));
}

} // namespace
} // namespace tavoru
