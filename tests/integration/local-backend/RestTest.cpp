#include "BackendApi.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <set>

namespace tavoru::test {
namespace {

const httplib::Headers kUpsert{{"Prefer", "resolution=merge-duplicates,return=minimal"}};

class RestTest : public ::testing::Test {
protected:
    LocalBackendProcess server;
    BackendApi api{server};

    struct Account {
        std::string id;
        std::string token;
    };
    Account account(const std::string& email) {
        const Json session = api.signUp(email);
        return {session["user"]["id"], session["access_token"]};
    }
    static Json grupo(const std::string& id, const std::string& owner, const std::string& letra = "A") {
        return Json{{"id", id},
                    {"centro_trabajo_id", "c1"},
                    {"grado", "Primer grado"},
                    {"grupo_letra", letra},
                    {"ciclo_escolar", "2025-2026"},
                    {"user_id", owner}};
    }
    // Evidences e1…e5 (trimestre i % 3) of one teacher.
    void storeFiveEvidencias(const std::string& token) {
        Json rows = Json::array();
        for (int i = 1; i <= 5; ++i)
            rows.push_back(Json{{"id", "e" + std::to_string(i)},
                                {"rasgo_id", "r"},
                                {"grupo_id", "g"},
                                {"trimestre", i % 3},
                                {"nombre", "E"},
                                {"fecha_creacion", "2025-09-01T08:00:00.000"}});
        ASSERT_EQ(api.post("/rest/v1/evidencias", rows, token).status, 201);
    }
    static Json calendario(const std::string& id, const Json& centro, const Json& owner) {
        Json row{{"id", id}, {"centro_trabajo_id", centro}, {"ciclo_nombre", "2025-2026"}};
        for (const char* column : {"t1_inicio", "t1_fin", "t2_inicio", "t2_fin", "t3_inicio", "t3_fin"})
            row[column] = "2025-09-01";
        row["user_id"] = owner;
        return row;
    }
};

TEST_F(RestTest, RowLevelSecurityKeepsEachTeachersRows) {
    const Account ana = account("ana@example.com");
    const Account bea = account("bea@example.com");
    ASSERT_EQ(
        api.post("/rest/v1/grupos?on_conflict=id", Json::array({grupo("g1", ana.id)}), ana.token, kUpsert)
            .status,
        201);

    EXPECT_EQ(api.get("/rest/v1/grupos?select=id", ana.token).json(), Json::parse(R"([{"id":"g1"}])"));
    EXPECT_EQ(api.get("/rest/v1/grupos?select=id", bea.token).json(), Json::array());

    // Published without owner: a state calendar (shared with every teacher) and a school calendar (not
    // shared).
    server.putRow(QStringLiteral("calendarios_escolares"),
                  QByteArray::fromStdString(calendario("estado", nullptr, nullptr).dump()));
    server.putRow(QStringLiteral("calendarios_escolares"),
                  QByteArray::fromStdString(calendario("escuela", "c9", nullptr).dump()));
    struct Case {
        const char* name;
        std::string table;
        Json row;
        std::string token;
        int status;
    };
    const Case refused[] = {
        {"overwrite another teacher's row", "grupos", grupo("g1", bea.id, "B"), bea.token, 403},
        {"insert a row for another teacher", "grupos", grupo("g2", ana.id), bea.token, 403},
        {"overwrite a row owned by nobody", "calendarios_escolares", calendario("escuela", "c9", ana.id),
         ana.token, 403},
        {"write without a user", "grupos", grupo("g3", ana.id), "", 401},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const Reply reply =
            api.post("/rest/v1/" + c.table + "?on_conflict=id", Json::array({c.row}), c.token, kUpsert);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json()["code"], "42501");
    }
    EXPECT_EQ(api.get("/rest/v1/grupos?select=grupo_letra", ana.token).json(),
              Json::parse(R"([{"grupo_letra":"A"}])"));
    // Published rows without owner are readable, not writable.
    EXPECT_EQ(api.get("/rest/v1/calendarios_escolares?select=id", bea.token).json(),
              Json::parse(R"([{"id":"estado"}])"));
}

// The migrations grant the authenticated role SELECT, INSERT and UPDATE, and anon nothing.
TEST_F(RestTest, TablePrivilegesFollowTheMigrations) {
    const Account ana = account("ana@example.com");
    ASSERT_EQ(api.post("/rest/v1/grupos", Json::array({grupo("g1", ana.id)}), ana.token).status, 201);
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        std::string token;
        int status;
    };
    const Case refused[] = {
        {"delete own row", "DELETE", "/rest/v1/grupos?id=eq.g1", ana.token, 403},
        {"delete every own row", "DELETE", "/rest/v1/grupos", ana.token, 403},
        {"select without a user", "GET", "/rest/v1/grupos?select=id", "", 401},
        {"select published calendars without a user", "GET", "/rest/v1/calendarios_escolares?select=id", "",
         401},
        {"update without a user", "PATCH", "/rest/v1/grupos?id=eq.g1", "", 401},
        {"delete without a user", "DELETE", "/rest/v1/grupos?id=eq.g1", "", 401},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const Reply reply = c.method == "GET" ? api.get(c.path, c.token)
                                              : api.send(c.method, c.path, R"({"grupo_letra":"Z"})", c.token);
        EXPECT_EQ(reply.status, c.status);
        const std::string table = c.path.substr(
            9, c.path.find('?') == std::string::npos ? std::string::npos : c.path.find('?') - 9);
        EXPECT_EQ(reply.json(), Json({{"code", "42501"},
                                      {"details", nullptr},
                                      {"hint", nullptr},
                                      {"message", "permission denied for table " + table}}));
    }
    EXPECT_EQ(api.get("/rest/v1/grupos?select=id,grupo_letra", ana.token).json(),
              Json::parse(R"([{"id":"g1","grupo_letra":"A"}])"));
}

TEST_F(RestTest, InsertUpsertAndPatchFollowPostgrest) {
    const Account ana = account("ana@example.com");
    const Json profile{
        {"user_id", ana.id}, {"nombres", "Ana"}, {"apellido_paterno", "Ruiz"}, {"genero", "femenino"}};
    ASSERT_EQ(api.post("/rest/v1/perfiles_maestros", profile, ana.token).status, 201);
    const Reply duplicate = api.post("/rest/v1/perfiles_maestros", profile, ana.token);
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.json()["code"], "23505");

    const Reply patched = api.send("PATCH", "/rest/v1/perfiles_maestros?user_id=eq." + ana.id,
                                   R"({"nombres":"Ana María","telefono":"5512345678"})", ana.token);
    EXPECT_EQ(patched.status, 204);
    const Reply one =
        api.get("/rest/v1/perfiles_maestros?select=nombres,telefono,genero&user_id=eq." + ana.id, ana.token,
                {{"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.json(),
              Json::parse(R"({"nombres":"Ana María","telefono":"5512345678","genero":"femenino"})"));
    const Reply none = api.get("/rest/v1/perfiles_maestros?select=nombres&user_id=eq.nobody", ana.token,
                               {{"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(none.status, 406);
    EXPECT_EQ(none.json()["code"], "PGRST116");

    // Upsert of a newer edit merges the named columns into the stored row; select=* answers every column in
    // table order, with the column defaults filled in.
    const Json rows = Json::parse(
        R"([{"id":"c1","nombre":"Escuela","is_deleted":true},{"id":"c2","nombre":"Otra","is_deleted":false}])");
    ASSERT_EQ(api.post("/rest/v1/centros_trabajo?on_conflict=id", rows, ana.token, kUpsert).status, 201);
    const Reply merged =
        api.post("/rest/v1/centros_trabajo?on_conflict=id",
                 Json::parse(R"([{"id":"c1","nombre":"Escuela","zona":"7","edit_clock":1}])"), ana.token,
                 {{"Prefer", "resolution=merge-duplicates,return=representation"}});
    EXPECT_EQ(merged.status, 200);
    Json row = merged.json()[0];
    EXPECT_FALSE(row["updated_at"].get<std::string>().empty());
    row.erase("updated_at");
    EXPECT_EQ(row.dump(),
              R"({"id":"c1","nombre":"Escuela","clave":null,"sector":null,"zona":"7","comunidad":null,)"
              R"("is_deleted":true,"user_id":")" +
                  ana.id + R"(","seq":1,"edit_clock":1,"removed":false,"change_seq":3})");

    struct Case {
        const char* name;
        std::string path;
        std::string body;
        int status;
        const char* code;
    };
    const Case refused[] = {
        {"objects with different keys", "/rest/v1/grupos", R"([{"id":"a","grado":"1"},{"id":"b"}])", 400,
         "PGRST102"},
        {"unknown column", "/rest/v1/grupos", R"({"id":"a","color":"rojo"})", 400, "PGRST204"},
        {"unknown table", "/rest/v1/escuelas", R"({"id":"a"})", 404, "PGRST205"},
        {"missing required column", "/rest/v1/grupos", R"({"id":"a","grado":"1"})", 400, "23502"},
        {"upload order chosen by the client", "/rest/v1/centros_trabajo",
         R"({"id":"z","nombre":"Z","seq":0})", 400, "428C9"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const Reply reply = api.send("POST", c.path, c.body, ana.token);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json()["code"], c.code);
    }
    EXPECT_EQ(
        api.send("PATCH", "/rest/v1/centros_trabajo?id=eq.c1", R"({"seq":0})", ana.token).json()["code"],
        "428C9");
    // With ?columns= the key sets may differ; missing keys become null.
    ASSERT_EQ(api.send("POST", "/rest/v1/centros_trabajo?columns=%22id%22,%22nombre%22,%22clave%22",
                       R"([{"id":"a","nombre":"A","clave":"1"},{"id":"b","nombre":"B"}])", ana.token)
                  .status,
              201);
    EXPECT_EQ(api.get("/rest/v1/centros_trabajo?select=id,clave&id=in.(a,b)&order=id.desc", ana.token).json(),
              Json::parse(R"([{"id":"b","clave":null},{"id":"a","clave":"1"}])"));
}

TEST_F(RestTest, FiltersOrderingAndPaging) {
    const Account ana = account("ana@example.com");
    storeFiveEvidencias(ana.token);

    struct Case {
        std::string query;
        const char* ids;
    };
    const Case cases[] = {
        {"trimestre=eq.1", R"(["e1","e4"])"},
        {"trimestre=gte.1&order=trimestre.desc,id.asc", R"(["e2","e5","e1","e4"])"},
        {"order=id.desc&limit=2&offset=1", R"(["e4","e3"])"},
        {"id=in.(e1,e5)", R"(["e1","e5"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        Json ids = Json::array();
        for (const Json& row : api.get("/rest/v1/evidencias?select=id&" + c.query, ana.token).json())
            ids.push_back(row["id"]);
        EXPECT_EQ(ids, Json::parse(c.ids));
    }
    const Reply counted =
        api.get("/rest/v1/evidencias?select=id&limit=2", ana.token, {{"Prefer", "count=exact"}});
    EXPECT_EQ(counted.status, 206);
    EXPECT_EQ(counted.header("Content-Range"), "0-1/5");
}

TEST_F(RestTest, RangeHeaderSelectsRowsLikePostgrest) {
    const Account ana = account("ana@example.com");
    storeFiveEvidencias(ana.token);
    struct Case {
        std::string range;
        std::string query;
        bool countExact;
        int status;
        const char* contentRange;
        const char* answer; // the ids, or the error code
    };
    const Case cases[] = {
        {"0-1", "", true, 206, "0-1/5", R"(["e1","e2"])"},
        {"3-", "", true, 206, "3-4/5", R"(["e4","e5"])"},
        {"0-9", "", true, 200, "0-4/5", R"(["e1","e2","e3","e4","e5"])"},
        {"1-3", "", false, 200, "1-3/*", R"(["e2","e3","e4"])"},
        // limit/offset and the header both narrow the window.
        {"1-3", "&limit=2", true, 206, "1-1/5", R"(["e2"])"},
        {"0-3", "&offset=2", false, 200, "2-3/*", R"(["e3","e4"])"},
        // Not PostgREST's form: ignored, never taken as bytes of the answer.
        {"bytes=0-1", "", false, 200, "0-4/*", R"(["e1","e2","e3","e4","e5"])"},
        {"items", "", false, 200, "0-4/*", R"(["e1","e2","e3","e4","e5"])"},
        {"3-1", "", false, 416, nullptr, R"("PGRST103")"},
        {"7-9", "", true, 416, "*/5", R"("PGRST103")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range + c.query);
        httplib::Headers headers{{"Range", c.range}, {"Range-Unit", "items"}};
        if (c.countExact)
            headers.emplace("Prefer", "count=exact");
        const Reply reply = api.get("/rest/v1/evidencias?select=id" + c.query, ana.token, headers);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (c.contentRange) {
            EXPECT_EQ(reply.header("Content-Range"), c.contentRange);
        }
        Json answer = Json::array();
        if (reply.status < 400) {
            for (const Json& row : reply.json())
                answer.push_back(row["id"]);
        } else {
            answer = reply.json()["code"];
        }
        EXPECT_EQ(answer, Json::parse(c.answer));
    }
    // Byte ranges of stored objects are still served by the HTTP layer.
    server.putObject(QStringLiteral("videoteca"), QStringLiteral("videoteca_completa.json"),
                     "[{\"grado\":1}]");
    const Reply part =
        api.get("/storage/v1/object/videoteca/videoteca_completa.json", ana.token, {{"Range", "bytes=0-3"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.header("Content-Range"), "bytes 0-3/13");
    EXPECT_EQ(part.body, "[{\"g");
}

// The body of a gzip stream, or nothing when it is not one.
std::optional<std::string> gunzip(const std::string& compressed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return std::nullopt;
    std::string out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof(chunk) - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? std::optional(out) : std::nullopt;
}

TEST_F(RestTest, AnswersAreGzippedOnlyWhenTheClientAcceptsIt) {
    const Account ana = account("ana@example.com");
    storeFiveEvidencias(ana.token);
    const std::string path = "/rest/v1/evidencias?select=*&order=id";
    const std::string plain = api.get(path, ana.token, {{"Accept-Encoding", "identity"}}).body;
    ASSERT_GT(plain.size(), 256u);

    // The raw bytes on the wire: this client must not inflate them itself.
    httplib::Client raw("127.0.0.1", server.port());
    raw.set_decompress(false);
    struct Case {
        const char* acceptEncoding; // nullptr: no header
        bool gzipped;
    };
    const Case cases[] = {
        {"gzip", true},      {"gzip, deflate", true}, {"br;q=1, GZIP;q=0.5", true},
        {"*", true},         {nullptr, false},        {"identity", false},
        {"gzip;q=0", false}, {"br, deflate", false},  {" gzip ; q=0.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acceptEncoding ? c.acceptEncoding : "(none)");
        httplib::Headers headers{{"apikey", api.anonKey()}, {"Authorization", "Bearer " + ana.token}};
        if (c.acceptEncoding)
            headers.emplace("Accept-Encoding", c.acceptEncoding);
        const auto reply = raw.Get(path, headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Range"), "0-4/*");
        if (c.gzipped) {
            EXPECT_EQ(reply->get_header_value("Content-Encoding"), "gzip");
            EXPECT_LT(reply->body.size(), plain.size());
            EXPECT_EQ(gunzip(reply->body), plain);
        } else {
            EXPECT_FALSE(reply->has_header("Content-Encoding"));
            EXPECT_EQ(reply->body, plain);
        }
    }
    // Error bodies are compressed like any answer, and keep PostgREST's shape.
    const auto refused = raw.Get(
        "/rest/v1/evidencias?select=nope",
        {{"apikey", api.anonKey()}, {"Authorization", "Bearer " + ana.token}, {"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(Json::parse(refused->body)["code"], "42703");
}

TEST_F(RestTest, KeysetPagesReturnExactlyTheNextRows) {
    const Account ana = account("ana@example.com");
    const Account bea = account("bea@example.com");
    // Bea's rows are numbered between Ana's: a page of Ana's never holds them.
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(0, 30, "a"), ana.token).status, 201);
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(0, 10, "b"), bea.token).status, 201);
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(30, 30, "a"), ana.token).status, 201);
    std::vector<long long> seqs;
    for (const Json& row : api.get("/rest/v1/asistencias?select=seq&order=seq", ana.token).json())
        seqs.push_back(row["seq"]);
    ASSERT_EQ(seqs.size(), 60u);

    struct Case {
        std::string query;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"seq=gt." + std::to_string(seqs[27]) + "&order=seq&limit=4",
         {"a00028", "a00029", "a00030", "a00031"}},
        {"seq=gte." + std::to_string(seqs[58]) + "&order=seq.asc&limit=5", {"a00058", "a00059"}},
        {"seq=gt." + std::to_string(seqs[59]) + "&order=seq&limit=5", {}},
        {"seq=lt." + std::to_string(seqs[3]) + "&order=seq.desc&limit=2", {"a00002", "a00001"}},
        {"id=gt.a00010&order=id&limit=3", {"a00011", "a00012", "a00013"}},
        {"id=lte.a00001&order=id.desc", {"a00001", "a00000"}},
        {"id=in.(a00005,b00005,a00006)&order=id", {"a00005", "a00006"}},
        {"seq=not.gt." + std::to_string(seqs[1]) + "&order=seq", {"a00000", "a00001"}},
        // Filters SQLite does not decide are tested on the rows as they come.
        {"estado=eq.falta&seq=gt." + std::to_string(seqs[10]) + "&order=seq&limit=3",
         {"a00014", "a00021", "a00028"}},
        {"seq=gt.x&order=seq&limit=1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Reply reply = api.get("/rest/v1/asistencias?select=id&" + c.query, ana.token);
        ASSERT_EQ(reply.status, 200) << reply.body;
        std::vector<std::string> ids;
        for (const Json& row : reply.json())
            ids.push_back(row["id"]);
        EXPECT_EQ(ids, c.ids);
    }
    const Reply counted =
        api.get("/rest/v1/asistencias?select=id&seq=gt." + std::to_string(seqs[49]) + "&order=seq&limit=4",
                ana.token, {{"Prefer", "count=exact"}});
    EXPECT_EQ(counted.status, 206);
    EXPECT_EQ(counted.header("Content-Range"), "0-3/10");
}

TEST_F(RestTest, PagingThroughALargeTableReturnsEveryRowOnce) {
    const Account ana = account("ana@example.com");
    constexpr int kRows = 20000;
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(0, kRows, "a"), ana.token).status, 201);

    std::set<std::string> seen;
    long long last = 0;
    int pages = 0;
    for (;;) {
        const Reply reply = api.get("/rest/v1/asistencias?select=id,seq&seq=gt." + std::to_string(last) +
                                        "&order=seq&limit=1000",
                                    ana.token, {{"Accept-Encoding", "gzip"}});
        ASSERT_EQ(reply.status, 200);
        const Json page = reply.json();
        if (page.empty())
            break;
        ++pages;
        for (const Json& row : page) {
            EXPECT_GT(row["seq"].get<long long>(), last);
            last = row["seq"];
            EXPECT_TRUE(seen.insert(row["id"]).second) << row["id"];
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(pages, kRows / 1000);
}

TEST(RestMaxRowsTest, SelectIsCutSilentlyAtMaxRows) {
    LocalBackendProcess server({QStringLiteral("--max-rows"), QStringLiteral("3")});
    BackendApi api(server);
    const Json session = api.signUp("ana@example.com");
    Json rows = Json::array();
    for (int i = 0; i < 5; ++i)
        rows.push_back(Json{{"id", "a" + std::to_string(i)},
                            {"grupo_id", "g"},
                            {"alumno_id", "x"},
                            {"fecha", "2025-09-01"},
                            {"estado", "presente"}});
    ASSERT_EQ(api.post("/rest/v1/asistencias", rows, session["access_token"]).status, 201);

    const Reply all = api.get("/rest/v1/asistencias?select=*", session["access_token"]);
    EXPECT_EQ(all.status, 200);
    EXPECT_EQ(all.json().size(), 3u);
    EXPECT_EQ(api.get("/rest/v1/asistencias?select=id&offset=3", session["access_token"]).json().size(), 2u);
}

} // namespace
} // namespace tavoru::test
