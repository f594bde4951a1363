#include "SessionStore.h"

#include "Diagnostics.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace tavoru {

namespace {

constexpr int kKeychainTimeoutMs = 3000;
const QString kKeychainService = QStringLiteral("Tavoru");

} // namespace

FileSessionStore::FileSessionStore(QString path)
    : m_path(std::move(path)) {}

std::optional<QByteArray> FileSessionStore::load() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (content.isEmpty())
        return std::nullopt;
    return content;
}

void FileSessionStore::save(const QByteArray& session) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The tokens are never readable by others, not even for a moment.
    QString error;
    if (!writePrivateFile(m_path, session, &error))
        reportWarning(QStringLiteral("No se pudo guardar la sesión en %1: %2").arg(m_path, error));
}

void FileSessionStore::clear() {
    if (QFile::exists(m_path) && !QFile::remove(m_path))
        reportWarning(QStringLiteral("No se pudo borrar el archivo de sesión %1").arg(m_path));
}

namespace {

// Runs a keychain job to its end, or gives up after a short wait (a keychain service that does not
// answer must not block start-up). Returns the job's error, or OtherError on timeout; `data` receives
// what a read job found. Everything is taken from the job inside its signal: it deletes itself after.
QKeychain::Error runJob(QKeychain::Job* job, int timeoutMs, QByteArray* data = nullptr) {
    QEventLoop loop;
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
        done = true;
        error = finished->error();
        if (data && error == QKeychain::NoError)
            *data = static_cast<QKeychain::ReadPasswordJob*>(finished)->binaryData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done ? error : QKeychain::OtherError;
}

// Jobs delete themselves once finished, so one abandoned after a timeout cleans up later.
template <typename Job> Job* newJob() {
    auto* job = new Job(kKeychainService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a plain-text copy in the settings file
    return job;
}

class KeychainSessionStore : public SessionStore {
public:
    KeychainSessionStore(QString key, std::unique_ptr<FileSessionStore> fallback)
        : m_key(std::move(key))
        , m_fallback(std::move(fallback)) {}

    std::optional<QByteArray> load() override {
        auto* job = newJob<QKeychain::ReadPasswordJob>();
        job->setKey(m_key);
        QByteArray data;
        if (runJob(job, kKeychainTimeoutMs, &data) == QKeychain::NoError && !data.isEmpty())
            return data;
        // A session saved while the keychain was unavailable.
        return m_fallback->load();
    }

    void save(const QByteArray& session) override {
        auto* job = newJob<QKeychain::WritePasswordJob>();
        job->setKey(m_key);
        job->setBinaryData(session);
        if (runJob(job, kKeychainTimeoutMs) == QKeychain::NoError) {
            m_fallback->clear();
            return;
        }
        reportWarning(
            QStringLiteral("El llavero del sistema no respondió; la sesión se guarda en un archivo privado"));
        m_fallback->save(session);
    }

    void clear() override {
        auto* job = newJob<QKeychain::DeletePasswordJob>();
        job->setKey(m_key);
        runJob(job, kKeychainTimeoutMs);
        m_fallback->clear();
    }

private:
    QString m_key;
    std::unique_ptr<FileSessionStore> m_fallback;
};

} // namespace

std::shared_ptr<SessionStore> makeDefaultSessionStore(const QString& dataDir) {
    const QString absoluteDir = QDir(dataDir).absolutePath();
    auto file = std::make_unique<FileSessionStore>(absoluteDir + QStringLiteral("/session.json"));

    // One entry per data folder, so a test or portable install never touches the user's own session.
    const QString key = QStringLiteral("session:") + absoluteDir;
    auto* probe = newJob<QKeychain::ReadPasswordJob>();
    probe->setKey(key);
    const QKeychain::Error error = runJob(probe, kKeychainTimeoutMs);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        return std::shared_ptr<SessionStore>(std::move(file));
    return std::make_shared<KeychainSessionStore>(key, std::move(file));
}

} // namespace tavoru
