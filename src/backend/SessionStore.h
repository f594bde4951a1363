#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tavoru {

// Where the signed-in session (its tokens) is kept between runs. Never the key-value store, never
// the log: the system keychain, or a file only the user can read.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    virtual std::optional<QByteArray> load() = 0;
    virtual void save(const QByteArray& session) = 0;
    virtual void clear() = 0;
};

// A file with mode 0600.
class FileSessionStore : public SessionStore {
public:
    explicit FileSessionStore(QString path);
    std::optional<QByteArray> load() override;
    void save(const QByteArray& session) override;
    void clear() override;

private:
    QString m_path;
};

// The system keychain (QtKeychain), falling back to `fallback` when no keychain service answers.
std::shared_ptr<SessionStore> makeDefaultSessionStore(const QString& dataDir);

} // namespace tavoru
