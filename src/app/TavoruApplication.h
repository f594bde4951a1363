#pragma once

#include <QApplication>

namespace tavoru {

// The application object with the error hook: an exception that escapes an event handler (while
// building, laying out or painting a screen, or reacting to input) is dumped to the console and
// logged, and the program keeps running.
class TavoruApplication : public QApplication {
    Q_OBJECT
public:
    static constexpr char kErrorPrefix[] = "Error de la interfaz: ";

    TavoruApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What the hook does with one escaped failure; `what` is the failure's own text.
    static void reportInterfaceError(const QString& what, const QObject* receiver, const QEvent* event);

    // es-MX everywhere, with Qt's own Spanish texts for standard dialogs and pickers.
    static void installSpanishLocale();
};

} // namespace tavoru
