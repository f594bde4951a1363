#pragma once

#include <QByteArray>

#include <optional>
#include <string>

// Small crypto, identifier and clock helpers over Qt Core / Qt Network.
namespace crypto {

std::string newUuid();
std::string randomToken(int bytes); // URL-safe text
QByteArray base64Url(const QByteArray& data);
// Strict: only the canonical unpadded form decodes; anything else (padding, stray characters) gives nothing.
std::optional<QByteArray> fromBase64Url(const QByteArray& text);
QByteArray sha256(const QByteArray& data);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

// "pbkdf2-sha256$<iterations>$<salt>$<hash>" with a fresh random salt.
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& password, const std::string& stored);

} // namespace crypto

// "Now" for tokens, sessions and flows. Tests may move it forward (--test-clock) instead of waiting.
namespace clock_now {
void advance(long long seconds);
long long seconds();
std::string iso(); // UTC, milliseconds, trailing Z
} // namespace clock_now
