#include "OAuthStandInPage.h"

namespace {

std::string escapeHtml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string oauthStandInPage(const std::string& state, const std::string& apiKey, const std::string& error) {
    std::string page = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Sign in with Google (local stand-in)</title>
<style>body{font-family:sans-serif;max-width:26rem;margin:4rem auto;padding:0 1rem}
input{width:100%;padding:.5rem;margin:.5rem 0;box-sizing:border-box}.error{color:#b00020}</style></head>
<body><h1>Sign in with Google</h1>
<p>This local development server stands in for Google. Enter the e-mail address of the Google account to use.
Anyone who can reach the server could sign in as any account here, so it also asks for the project key.</p>
)";
    if (!error.empty())
        page += "<p class=\"error\">" + escapeHtml(error) + "</p>\n";
    page += R"(<form method="get" action="/auth/v1/callback">
<input type="hidden" name="state" value=")" +
            escapeHtml(state) + R"(">
<label for="email">E-mail</label><input id="email" name="email" type="email" required autofocus>
)";
    if (apiKey.empty())
        page += R"(<label for="apikey">Project key (SUPABASE_ANON_KEY in .env)</label>
<input id="apikey" name="apikey" type="password" required>
)";
    else
        page += "<input type=\"hidden\" name=\"apikey\" value=\"" + escapeHtml(apiKey) + "\">\n";
    page += R"(<input type="submit" value="Continue">
</form></body></html>
)";
    return page;
}
