#pragma once

#include <QApplication>

namespace tavoru {

class LoggingService;

// The application object with the error hook: an exception that escapes an event handler (while
// building, laying out or painting a screen, or reacting to input) is dumped to the console and
// logged (once start-up has handed over the log), and the program keeps running.
class TavoruApplication : public QApplication {
    Q_OBJECT
public:
    static constexpr char kErrorPrefix[] = "Error de la interfaz: ";

    TavoruApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The log the hook writes to; null: the console only.
    void setLogging(LoggingService* logging) { m_logging = logging; }

    // What the hook does with one escaped failure; `what` is the failure's own text.
    void reportInterfaceError(const QString& what, const QObject* receiver, const QEvent* event);

    // es-MX everywhere, with Qt's own Spanish texts for standard dialogs and pickers.
    static void installSpanishLocale();

private:
    LoggingService* m_logging = nullptr;
};

} // namespace tavoru
