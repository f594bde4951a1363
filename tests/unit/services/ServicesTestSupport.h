/*
 * Gives the service tests two ways to see side effects: a copy of the whole store to compare
 * before and after, and a capture of Qt's console messages during a scope. The capture works
 * through one process-wide pointer, so captures must not overlap.
 */
#pragma once

#include "KeyValueStore.h"
#include "QtPrinters.h"

#include <QString>
#include <QStringList>
#include <QtMessageHandler>

#include <map>
#include <ostream>

namespace tavoru::test {

// Every key of the store with its typed value.
inline std::map<QString, StoreValue> snapshot(const KeyValueStore& store) {
    // The map compares by key and value, whatever order the store lists its keys in.
    std::map<QString, StoreValue> values;
    for (const QString& key : store.keys())
        values.emplace(key, *store.documentValue(key));
    return values;
}

// Collects the console messages (qDebug, qInfo, qWarning…) written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
        : m_previous(qInstallMessageHandler(&ConsoleCapture::handle)) {
        active() = this;
    }
    ~ConsoleCapture() {
        // The old handler goes back in before the pointer is cleared.
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }
    const QStringList& messages() const { return m_messages; }
    bool contains(const QString& fragment) const {
        for (const QString& message : m_messages) {
            if (message.contains(fragment))
                return true;
        }
        return false;
    }

private:
    // Returns a reference to the pointer so that the constructor and destructor can assign it. Qt
    // takes a plain function as handler, which has no object of its own.
    static ConsoleCapture*& active() {
        static ConsoleCapture* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (active())
            active()->m_messages.append(message);
    }

    QtMessageHandler m_previous;
    QStringList m_messages;
};

} // namespace tavoru::test
