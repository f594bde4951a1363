#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace tavoru {

// One running program per data folder. A second launch hands its return links (tavoruapp://…)
// to the running program over a local socket and exits. QLocalServer makes that a Unix socket or,
// on Windows, a named pipe, with the same code (docs/windows.md, "Single instance").
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `dataDir` names the instance: two data folders are two independent programs.
    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);

    // True when a running program took `links` (possibly none): this process should exit.
    bool forwardToRunning(const QStringList& links, int timeoutMs = 3000) const;
    // Becomes the running program; false when the socket could not be opened.
    bool listen();

    QString serverName() const { return m_serverName; }

    // The arguments that are return links of the application's scheme.
    static QStringList returnLinks(const QStringList& arguments);

Q_SIGNALS:
    // Another launch asked to be this program; `links` may be empty (then just come to the front).
    void activated(const QStringList& links);

private:
    QString m_serverName;
    QLocalServer* m_server = nullptr;
};

} // namespace tavoru
