#include "Jwt.h"

#include "Crypto.h"

#include <QList>

namespace jwt {

std::string sign(const Json& claims, const QByteArray& secret) {
    const QByteArray header = crypto::base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = crypto::base64Url(QByteArray::fromStdString(claims.dump()));
    const QByteArray signingInput = header + '.' + payload;
    return (signingInput + '.' + crypto::base64Url(crypto::hmacSha256(secret, signingInput))).toStdString();
}

Check verify(const std::string& token, const QByteArray& secret, long long now) {
    const QList<QByteArray> parts = QByteArray::fromStdString(token).split('.');
    if (parts.size() != 3)
        return {};
    const QByteArray expected = crypto::hmacSha256(secret, parts[0] + '.' + parts[1]);
    const auto signature = crypto::fromBase64Url(parts[2]);
    if (!signature || !crypto::constantTimeEquals(*signature, expected))
        return {};
    const auto headerText = crypto::fromBase64Url(parts[0]);
    const auto claimsText = crypto::fromBase64Url(parts[1]);
    if (!headerText || !claimsText)
        return {};
    const Json header = Json::parse(headerText->toStdString(), nullptr, false);
    Json claims = Json::parse(claimsText->toStdString(), nullptr, false);
    // Pinning the algorithm rules out "alg":"none" and key-confusion tricks.
    if (!header.is_object() || header.value("alg", "") != "HS256" || !claims.is_object())
        return {};
    if (claims.contains("exp") && claims["exp"].is_number() &&
        claims["exp"].get<double>() <= static_cast<double>(now))
        return {Status::Expired, std::move(claims)};
    return {Status::Valid, std::move(claims)};
}

} // namespace jwt
