#pragma once

#include "Json.h"

#include <QByteArray>

#include <string>

// HS256 JSON Web Tokens.
namespace jwt {

enum class Status { Valid, Invalid, Expired };

struct Check {
    Status status = Status::Invalid;
    Json claims;
};

std::string sign(const Json& claims, const QByteArray& secret);
Check verify(const std::string& token, const QByteArray& secret, long long now);

} // namespace jwt
