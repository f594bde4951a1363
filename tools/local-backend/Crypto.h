#pragma once

#include <QByteArray>

#include <string>

// Small crypto, identifier and clock helpers over Qt Core / Qt Network.
namespace crypto {

std::string newUuid();
std::string randomToken(int bytes);  // URL-safe text
QByteArray base64Url(const QByteArray& data);
QByteArray fromBase64Url(const QByteArray& text);
QByteArray sha256(const QByteArray& data);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

// "pbkdf2-sha256$<iterations>$<salt>$<hash>" with a fresh random salt.
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& password, const std::string& stored);

}  // namespace crypto

namespace clock_now {
long long seconds();
std::string iso();  // UTC, milliseconds, trailing Z
}  // namespace clock_now
