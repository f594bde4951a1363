/*
 * Wraps event delivery so that an exception from a handler ends in a report instead of leaving the
 * event loop, and sets up the Spanish locale. notify() catches and reportInterfaceError() writes,
 * first to the console and then to the log if one is set.
 */
#include "TavoruApplication.h"

#include "LoggingService.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace tavoru {

TavoruApplication::TavoruApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

// Qt does not support exceptions passing through its event loop, so they must stop here; false
// then reports the event as not handled.
bool TavoruApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportInterfaceError(QString::fromUtf8(error.what()), receiver, event);
    } catch (...) {
        reportInterfaceError(QStringLiteral("excepción desconocida"), receiver, event);
    }
    return false;
}

// Either pointer may be null: the names are then empty, or the event type is 0.
void TavoruApplication::reportInterfaceError(const QString& what, const QObject* receiver,
                                             const QEvent* event) {
    // The toolkit's own description: which object was handling which event.
    const QString context =
        QStringLiteral("%1 \"%2\", evento %3")
            .arg(receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString(),
                 receiver ? receiver->objectName() : QString())
            .arg(event ? int(event->type()) : 0);
    std::fprintf(stderr, "Excepción no controlada en la interfaz: %s\n  en %s\n",
                 what.toLocal8Bit().constData(), context.toLocal8Bit().constData());
    if (m_logging)
        m_logging->log(QString::fromUtf8(kErrorPrefix) + what, LogLevel::error, what, context);
}

void TavoruApplication::installSpanishLocale() {
    const QLocale spanish(QLocale::Spanish, QLocale::Mexico);
    // Affects QLocale objects default-constructed from here on.
    QLocale::setDefault(spanish);
    const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
        // Installing does not transfer ownership, so qApp is the parent and must already exist; a
        // catalogue that fails to load is skipped.
        auto* translator = new QTranslator(qApp);
        if (translator->load(spanish, catalogue, QStringLiteral("_"), path))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace tavoru
