#pragma once

#include <QString>

namespace tavoru::pkce {

// A new code verifier: 43 characters of base64url text from 32 random bytes.
QString newVerifier();
// base64url(SHA-256(verifier)) without padding, the "s256" challenge.
QString challenge(const QString& verifier);
// A random value that ties a return link to the sign-in that asked for it.
QString newState();

} // namespace tavoru::pkce
