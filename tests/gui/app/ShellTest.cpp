/*
 * Checks what surrounds the screens: the opening size of the window, the logging of errors, the
 * language of dates and the theme. The tests need the running application to be a
 * TavoruApplication with the Spanish locale installed, as they cast qApp to it and read the
 * default locale. LoggedStore lends its log to that application for one test and reads the file
 * back.
 */
#include "AppScope.h"
#include "GuiTestSupport.h"
#include "LoggingService.h"
#include "TavoruApplication.h"
#include "TestServices.h"
#include "ThemeProvider.h"
#include "WindowSizing.h"

#include <QCalendarWidget>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavoru {
namespace {

// The services of a run, with the log started and handed to the error hook.
struct LoggedStore {
    test::TestServices services;
    LoggedStore() {
        services->logging.init();
        static_cast<TavoruApplication*>(qApp)->setLogging(&services->logging);
    }
    // The application holds a plain pointer to the log, so it is cleared here, before the services
    // that own the log are destroyed.
    ~LoggedStore() { static_cast<TavoruApplication*>(qApp)->setLogging(nullptr); }

    QString logText() {
        QFile file(services->logging.currentLogFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST(WindowSizing, FollowsTheDisplayWithinBounds) {
    struct Case {
        QSize display;
        QSize window;
    };
    // The window takes 85 % of the display, rounded down, up to 1100x900: 1366x768 gives 1161x652,
    // and the width is cut to 1100. 800x600 would give 680x510, yet stays at 800x600.
    for (const Case& c :
         {Case{{1920, 1080}, {1100, 900}}, Case{{1280, 720}, {1088, 612}}, Case{{800, 600}, {800, 600}},
          Case{{3840, 2160}, {1100, 900}}, Case{{1366, 768}, {1100, 652}}}) {
        EXPECT_EQ(windowSizeForDisplay(c.display), c.window)
            << c.display.width() << "x" << c.display.height();
    }
}

TEST(WindowSizing, AFailedDisplayQueryFallsBackAndWarnsOnce) {
    LoggedStore logged;
    // The exception must be caught inside this call, which then answers with the fallback size.
    const QSize size = initialWindowSize([]() -> QSize { throw std::runtime_error("sin pantalla"); },
                                         logged.services->logging);
    EXPECT_EQ(size, QSize(1100, 850));
    const QString text = logged.logText();
    EXPECT_EQ(text.count(QStringLiteral(
                  "Error obteniendo dimensiones de pantalla para ajuste dinámico: sin pantalla")),
              1);
    EXPECT_TRUE(text.contains(QStringLiteral("[WARNING]")));
}

// An exception thrown by an event handler is logged with the interface prefix and the program goes on.
TEST(ErrorHook, AnEscapedExceptionIsLoggedAndTheProgramContinues) {
    LoggedStore logged;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("falla al dibujar"); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(logged.logText().contains(QStringLiteral("[ERROR] Error de la interfaz: falla al dibujar")));
    bool stillWorks = false;
    // Removes the throwing handler, or the second click would raise its exception again.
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
    test::TestServices services;
    AppShell shell(services.services, std::make_shared<DialogService>());
    shell.scope().get<ThemeProvider>().setTheme(QStringLiteral("lavanda"));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#5e35b1")));
    // This shell never had a theme set, so the id it reports must come from the services both
    // shells share.
    AppShell next(services.services, std::make_shared<DialogService>());
    EXPECT_EQ(next.scope().get<ThemeProvider>().currentThemeId(), QStringLiteral("lavanda"));
}

} // namespace
} // namespace tavoru
