#include "BackendApi.h"

#include <gtest/gtest.h>

namespace tavoru::test {
namespace {

class RequestLimitsTest : public ::testing::Test {
protected:
    LocalBackendProcess server;
    BackendApi api{server};

    void expectStillServing() {
        const Reply settings = api.get("/auth/v1/settings");
        EXPECT_EQ(settings.status, 200);
    }
};

std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST_F(RequestLimitsTest, DeeplyNestedBodiesAreRefusedAndTheServerKeepsServing) {
    const Json session = api.signUp("ana@example.com");
    const std::string token = session["access_token"];
    const std::string deep = nested(100000);
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        std::string body;
        const char* field;
        const char* code;
    };
    const Case cases[] = {
        {"sign-up metadata", "POST", "/auth/v1/signup",
         R"({"email":"bea@example.com","password":"secret-1","data":{"x":)" + deep + "}}", "error_code",
         "bad_json"},
        {"user update", "PUT", "/auth/v1/user", R"({"data":{"x":)" + deep + "}}", "error_code", "bad_json"},
        {"table insert", "POST", "/rest/v1/centros_trabajo", R"([{"id":"c1","nombre":)" + deep + "}]", "code",
         "PGRST102"},
        {"table update", "PATCH", "/rest/v1/centros_trabajo?id=eq.c1", R"({"nombre":)" + deep + "}", "code",
         "PGRST102"},
        {"just past the limit", "POST", "/rest/v1/centros_trabajo",
         R"([{"id":"c1","nombre":)" + nested(64) + "}]", "code", "PGRST102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = api.send(c.method, c.path, c.body, token);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json()[c.field], c.code);
        expectStillServing();
    }
    // Brackets inside strings are text, not nesting; moderate nesting is accepted.
    const Json row{{"id", "c1"}, {"nombre", deep.substr(99000, 2000)}, {"clave", Json::parse(nested(63))}};
    EXPECT_EQ(api.post("/rest/v1/centros_trabajo", row, token).status, 201);
}

TEST_F(RequestLimitsTest, OversizedBodiesAreRefusedInEachServicesShape) {
    const std::string token = api.signUp("ana@example.com")["access_token"];
    const std::string huge(64 * 1024 * 1024 + 1, ' ');
    struct Case {
        std::string path;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"/rest/v1/asistencias", "code", "PGRST102"},
        {"/auth/v1/signup", "error_code", "validation_failed"},
        {"/storage/v1/object/app_data/error_reports/x/log.txt", "statusCode", "413"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Reply reply = api.send("POST", c.path, huge, token);
        EXPECT_EQ(reply.status, 413);
        EXPECT_EQ(reply.json()[c.field], c.value);
        expectStillServing();
    }
}

} // namespace
} // namespace tavoru::test
