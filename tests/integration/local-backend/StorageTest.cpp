/*
 * Exercises the storage endpoints of the local backend: who may upload a report, who may read the
 * catalogue, and what a refusal looks like. Each test gets its own backend process from the
 * fixture, signs teachers up through api and passes the access token with its requests. A refusal
 * carries two codes: the HTTP status is 400, while statusCode in the JSON body tells the cases
 * apart, such as 403, 404 or 409.
 */
#include "BackendApi.h"

#include <gtest/gtest.h>

namespace tavoru::test {
namespace {

class StorageTest : public ::testing::Test {
protected:
    LocalBackendProcess server;
    // Must stay below server: members are constructed in declaration order and api is built from
    // it.
    BackendApi api{server};
};

TEST_F(StorageTest, ReportUploadNeverOverwritesAndOnlyOwnFolderIsWritable) {
    const Json session = api.signUp("ana@example.com");
    const std::string token = session["access_token"];
    const std::string path =
        "/storage/v1/object/app_data/error_reports/" + session["user"]["id"].get<std::string>() + "/log.txt";

    const Reply first = api.send("POST", path, "first", token, {}, "text/plain");
    ASSERT_EQ(first.status, 200);
    // Key is the request path without the endpoint prefix, so it still starts with the bucket
    // name, app_data.
    EXPECT_EQ(first.json()["Key"], path.substr(std::string("/storage/v1/object/").size()));
    const Reply second = api.send("POST", path, "second", token, {}, "text/plain");
    EXPECT_EQ(second.status, 400);
    EXPECT_EQ(
        second.json(),
        Json::parse(
            R"({"statusCode":"409","code":"KeyAlreadyExists","error":"Duplicate","message":"The resource already exists"})"));
    // With x-upsert the request asks to replace the object, and the refusal changes from 409
    // (duplicate) to 403.
    const Reply replace = api.send("POST", path, "second", token, {{"x-upsert", "true"}}, "text/plain");
    EXPECT_EQ(replace.json()["statusCode"], "403");

    const Json bea = api.signUp("bea@example.com");
    struct Case {
        const char* name;
        std::string path;
        std::string token;
        const char* statusCode;
    };
    // The first case reuses the path of the existing report, so it also shows that a stranger gets
    // 403 and not the 409 that would reveal the file.
    const Case refused[] = {
        {"another teacher's folder", path, bea["access_token"], "403"},
        {"outside error_reports", "/storage/v1/object/app_data/other/x.txt", token, "403"},
        {"the catalogue bucket", "/storage/v1/object/videoteca/videoteca_completa.json", token, "403"},
        {"anonymous", "/storage/v1/object/app_data/error_reports/x/y.txt", "", "403"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const Reply reply = api.send("POST", c.path, "x", c.token, {}, "text/plain");
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json()["statusCode"], c.statusCode);
    }
    // Reports are write-only: even their author cannot read them back.
    EXPECT_EQ(api.get(path, token).json()["code"], "NoSuchKey");
}

TEST_F(StorageTest, CatalogueDownloadIsForSignedInUsersOnly) {
    // Placed directly on the server, because the test above expects a teacher's upload to this
    // bucket to be refused.
    server.putObject(QStringLiteral("videoteca"), QStringLiteral("videoteca_completa.json"),
                     R"([{"grado":"1"}])");
    const std::string token = api.signUp("ana@example.com")["access_token"];

    const Reply download = api.get("/storage/v1/object/videoteca/videoteca_completa.json", token);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.body, R"([{"grado":"1"}])");
    EXPECT_EQ(api.get("/storage/v1/object/authenticated/videoteca/videoteca_completa.json", token).status,
              200);

    const Reply missing = api.get("/storage/v1/object/videoteca/otro.json", token);
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(
        missing.json(),
        Json::parse(
            R"({"statusCode":"404","code":"NoSuchKey","error":"not_found","message":"Object not found"})"));
    // Without a token the existing object answers 404, just like a missing one, and not 403.
    EXPECT_EQ(api.get("/storage/v1/object/videoteca/videoteca_completa.json").json()["statusCode"], "404");
}

} // namespace
} // namespace tavoru::test
