#pragma once

#include <string>

// The local page that stands in for Google's sign-in: asks for an e-mail address and sends it to the callback
// with the project key, which the page asks for too unless the authorize link carried it (apiKey not empty).
std::string oauthStandInPage(const std::string& state, const std::string& apiKey, const std::string& error);
