/*
 * Wraps Qt's hashing, random and encoding functions and keeps a clock that can be moved. Tokens
 * are random bytes in URL-safe base64; passwords are stored as one text that carries its own salt
 * and iteration count, so verifyPassword can repeat the derivation from that text alone. seconds
 * and iso add the same offset, so both views of the time move together.
 */
#include "Crypto.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QUuid>

#include <atomic>

namespace crypto {

namespace {
// Enough for a development server while keeping sign-ups in tests quick.
constexpr int kIterations = 20000;

QByteArray randomBytes(int count) {
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return out;
}
} // namespace

std::string newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::string randomToken(int bytes) {
    // Base64 packs 6 bits into a character, so 32 bytes give 43 characters.
    return base64Url(randomBytes(bytes)).toStdString();
}

QByteArray base64Url(const QByteArray& data) {
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> fromBase64Url(const QByteArray& text) {
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding |
                                                                  QByteArray::AbortOnBase64DecodingErrors);
    // Qt accepts padding and non-zero trailing bits; a token has exactly one spelling.
    if (!decoded || base64Url(decoded.decoded) != text)
        return std::nullopt;
    return decoded.decoded;
}

QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data) {
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Differences are collected with OR and tested at the end, so for equal lengths the time taken
    // doesn't show where the first one lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string hashPassword(const std::string& password) {
    const QByteArray salt = randomBytes(16);
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, QByteArray::fromStdString(password), salt, kIterations, 32);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + salt.toBase64().toStdString() + "$" +
           hash.toBase64().toStdString();
}

bool verifyPassword(const std::string& password, const std::string& stored) {
    // Base64 has no '$', so a well-formed value splits into exactly four parts.
    const QList<QByteArray> parts = QByteArray::fromStdString(stored).split('$');
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    const QByteArray expected = QByteArray::fromBase64(parts[3]);
    // The count and length come from the stored text, not from kIterations, so older hashes still
    // verify after the constant changes.
    const QByteArray actual = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, QByteArray::fromStdString(password), QByteArray::fromBase64(parts[2]),
        iterations, static_cast<quint64>(expected.size()));
    return constantTimeEquals(actual, expected);
}

} // namespace crypto

namespace clock_now {
namespace {
std::atomic<long long> offsetSeconds{0};
}
void advance(long long seconds) {
    // Moves add up: 60 and then 30 leaves the clock 90 seconds ahead.
    offsetSeconds += seconds;
}
long long seconds() {
    return QDateTime::currentSecsSinceEpoch() + offsetSeconds;
}
std::string iso() {
    return QDateTime::currentDateTimeUtc().addSecs(offsetSeconds).toString(Qt::ISODateWithMs).toStdString();
}
} // namespace clock_now
