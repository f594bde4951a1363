#pragma once

#include <string>

// The local page that stands in for Google's sign-in: asks for an e-mail address and sends it to the callback.
std::string oauthStandInPage(const std::string& state, const std::string& error);
