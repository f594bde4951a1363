/*
 * Makes the random values and the hash for a PKCE sign-in, all as base64url text that fits in a
 * URL without escaping. The verifier is kept and its challenge is sent ahead.
 */
#include "Pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace tavoru::pkce {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QString randomText(int bytes) {
    QByteArray buffer(bytes, Qt::Uninitialized);
    // The system generator is the cryptographically secure one.
    for (char& byte : buffer)
        byte = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(buffer.toBase64(kBase64Url));
}

} // namespace

QString newVerifier() {
    return randomText(32);
}

// The hash covers the verifier's text, not the random bytes behind it.
QString challenge(const QString& verifier) {
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(kBase64Url));
}

// 16 bytes give 22 characters.
QString newState() {
    return randomText(16);
}

} // namespace tavoru::pkce
