// Change tracking of the register tables through HTTP: the edit-clock guard, change numbers, the heads
// function and pulls by change number, as the migrations define them for PostgreSQL.
#include "BackendApi.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>

namespace tavoru::test {
namespace {

// Asks PostgREST to merge a posted row into the stored one with the same key instead of refusing
// it, and to answer without a body.
const httplib::Headers kUpsert{{"Prefer", "resolution=merge-duplicates,return=minimal"}};
const char* const kHeads = "/rest/v1/rpc/tavoru_change_heads";

struct Account {
    std::string id;
    std::string token;
};

// A refused sign-up throws inside signUp, so a test never goes on with an empty token.
Account account(BackendApi& api, const std::string& email) {
    const Json session = api.signUp(email);
    return {session["user"]["id"], session["access_token"]};
}

// Builds a group row whose defaults give way to extra: {"grupo_letra": "B"} replaces the "A",
// while a column such as edit_clock is added. Without edit_clock in extra the server chooses the
// clock, which the tests expect to be 0.
Json grupo(const std::string& id, const Json& extra = Json::object()) {
    Json row{{"id", id},
             {"centro_trabajo_id", "c1"},
             {"grado", "Primer grado"},
             {"grupo_letra", "A"},
             {"ciclo_escolar", "2025-2026"}};
    row.update(extra);
    return row;
}

class ChangeTrackingTest : public ::testing::Test {
protected:
    // Must stay declared before api, whose constructor reads the port and the anon key from it.
    // GoogleTest builds a new fixture for each test, so each has its own server object and the
    // change numbers below can be expected to start from 1.
    LocalBackendProcess server;
    BackendApi api{server};

    // Reads one row as the token's owner sees it. A row that is missing or hidden from that user
    // gives a null Json, not a failure.
    Json row(const std::string& table, const std::string& id, const std::string& token) {
        const Reply reply = api.get("/rest/v1/" + table + "?select=*&id=eq." + id, token);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only
        // in a void function.
        EXPECT_EQ(reply.status, 200) << reply.body;
        const Json rows = reply.json();
        return rows.empty() ? Json() : rows.front();
    }
    // Members in any order, as PostgreSQL's json_build_object does not promise one.
    nlohmann::json heads(const std::string& token) {
        const Reply reply = api.post(kHeads, Json::object(), token);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return nlohmann::json::parse(reply.body);
    }
};

TEST_F(ChangeTrackingTest, OnlyANewerEditReplacesAStoredRowAndEveryChangeIsNumbered) {
    const Account ana = account(api, "ana@example.com");
    const Json later{{"updated_at", "2030-01-01T00:00:00.000Z"}};
    struct Case {
        const char* name;
        const char* method; // POST: the app's upsert; PATCH: an update of that row
        Json body;          // sent besides the row's own columns (POST) or alone (PATCH)
        Json stored;        // columns the row then holds; null: the row is kept as it was
    };
    // Each case meets a stored row with clock 100 and letter "A". Clocks 99 and 100 leave it
    // alone, as an equal clock is not newer, and 101 replaces it. A body with no edit_clock
    // changes nothing either, even with an updated_at in 2030. A removal is an ordinary edit that
    // needs a newer clock too.
    const Case cases[] = {
        {"older clock", "POST", {{"edit_clock", 99}, {"grupo_letra", "B"}}, nullptr},
        {"equal clock", "POST", {{"edit_clock", 100}, {"grupo_letra", "B"}}, nullptr},
        {"newer clock",
         "POST",
         {{"edit_clock", 101}, {"grupo_letra", "B"}},
         {{"edit_clock", 101}, {"grupo_letra", "B"}}},
        {"tombstone",
         "POST",
         {{"edit_clock", 101}, {"removed", true}},
         {{"edit_clock", 101}, {"removed", true}}},
        {"only a new updated_at", "POST", later, nullptr},
        {"client's change number", "POST", {{"edit_clock", 101}, {"change_seq", 1}}, {{"edit_clock", 101}}},
        {"clock as text", "POST", {{"edit_clock", "150"}}, {{"edit_clock", 150}}},
        {"older clock by update", "PATCH", {{"edit_clock", 50}, {"removed", true}}, nullptr},
        {"only a new updated_at by update", "PATCH", later, nullptr},
        {"newer clock by update",
         "PATCH",
         {{"edit_clock", 200}, {"removed", true}, {"change_seq", 1}},
         {{"edit_clock", 200}, {"removed", true}}},
    };
    // The greatest change number seen so far. It is carried from one case to the next, so the
    // numbers must rise over the whole run and not just within a case.
    long long last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An id of its own for each case keeps an earlier case's edit from deciding the outcome of
        // a later one.
        const std::string id = std::string("g-") + c.name;
        ASSERT_EQ(api.post("/rest/v1/grupos", grupo(id, {{"edit_clock", 100}}), ana.token).status, 201);
        // The whole row is kept, so that a refused edit can be shown to leave each column
        // untouched, updated_at and change_seq included.
        const Json stored = row("grupos", id, ana.token);
        ASSERT_GT(stored["change_seq"].get<long long>(), last);
        last = stored["change_seq"];

        // The upsert sends a full row in an array and finds its target by on_conflict=id. The
        // update finds it by the filter in the URL and sends the changed columns alone.
        const Reply reply = std::string(c.method) == "POST"
                                ? api.post("/rest/v1/grupos?on_conflict=id", Json::array({grupo(id, c.body)}),
                                           ana.token, kUpsert)
                                : api.send("PATCH", "/rest/v1/grupos?id=eq." + id, c.body.dump(), ana.token);
        // A stale edit is no error: the upload goes on.
        EXPECT_EQ(reply.status, std::string(c.method) == "POST" ? 201 : 204) << reply.body;
        const Json now = row("grupos", id, ana.token);
        // last already holds this row's number, so the next case's insert still has to exceed it.
        if (c.stored.is_null()) {
            EXPECT_EQ(now, stored);
            continue;
        }
        // Only the listed columns are compared. The cases that send change_seq 1 leave it out of
        // stored, because the check after this loop covers it.
        for (const auto& [column, value] : c.stored.items())
            EXPECT_EQ(now[column], value) << column;
        // Numbered again by the server, whatever the client sent.
        EXPECT_GT(now["change_seq"].get<long long>(), last);
        last = now["change_seq"];
    }
}

TEST_F(ChangeTrackingTest, NewRowsTakeTheOldestClockAndNumbersFromOneCounter) {
    const Account ana = account(api, "ana@example.com");
    // g2 goes before g1, and with the larger change_seq, so neither sorting by id nor trusting the
    // client's numbers would give the expected 1 for g2 and 2 for g1.
    ASSERT_EQ(api.post("/rest/v1/grupos",
                       Json::array({grupo("g2", {{"change_seq", 1000}}), grupo("g1", {{"change_seq", 1}})}),
                       ana.token)
                  .status,
              201);
    // Attendance is uploaded between two group uploads: the marks must take 3 and 4 and g0 then 5,
    // which a counter per table would not give.
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(0, 2, "m"), ana.token).status, 201);
    ASSERT_EQ(api.post("/rest/v1/grupos", grupo("g0"), ana.token).status, 201);
    std::vector<std::pair<std::string, long long>> numbered;
    for (const std::string table : {"grupos", "asistencias"}) {
        for (const Json& r : api.get("/rest/v1/" + table + "?select=*", ana.token).json()) {
            EXPECT_EQ(r["edit_clock"], 0) << r["id"];
            EXPECT_EQ(r["removed"], false) << r["id"];
            numbered.emplace_back(r["id"], r["change_seq"]);
        }
    }
    // The rows were gathered table by table, so they are put in number order before being compared
    // with the upload order.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::vector<std::pair<std::string, long long>> want{
        {"g2", 1}, {"g1", 2}, {"m00000", 3}, {"m00001", 4}, {"g0", 5}};
    EXPECT_EQ(numbered, want);

    // The upload time is the server's, whatever the client sends.
    ASSERT_EQ(
        api.post("/rest/v1/grupos", grupo("g8", {{"updated_at", "2000-01-01T00:00:00Z"}}), ana.token).status,
        201);
    EXPECT_NE(api.get("/rest/v1/grupos?select=updated_at&id=eq.g8", ana.token).json()[0]["updated_at"],
              "2000-01-01T00:00:00Z");

    // A client cannot send an edit clock that is not an integer.
    const Reply refused = api.post("/rest/v1/grupos", grupo("g9", {{"edit_clock", "mañana"}}), ana.token);
    EXPECT_EQ(refused.status, 400);
    // 22P02 is PostgreSQL's code for text that cannot be read as the column's type. Text that is a
    // number, like "150" in the test above, is accepted.
    EXPECT_EQ(refused.json()["code"], "22P02");
    // An explicit null differs from a column left out: leaving out edit_clock gives 0, while null
    // breaks the not-null rule, PostgreSQL's 23502.
    EXPECT_EQ(api.post("/rest/v1/grupos", grupo("g9", {{"edit_clock", nullptr}}), ana.token).json()["code"],
              "23502");
}

TEST_F(ChangeTrackingTest, HeadsGiveEachTablesGreatestNumberAmongTheCallersRows) {
    const Account ana = account(api, "ana@example.com");
    const Account bea = account(api, "bea@example.com");
    // From one counter Ana's groups take 1 and 2 and her attendance 3 to 5, so her two tables have
    // different heads and a mix-up between them would show.
    ASSERT_EQ(api.post("/rest/v1/grupos", Json::array({grupo("a-g1"), grupo("a-g2")}), ana.token).status,
              201);
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(0, 3, "a"), ana.token).status, 201);
    // A state calendar published without owner is read by everyone; a school calendar without owner by
    // nobody.
    const auto calendario = [](const std::string& id, const Json& centro, long long clock = 0) {
        // centro decides the kind of calendar: null makes it a state calendar, "c1" a school's.
        // user_id is null in both, so neither has an owner.
        Json c{{"id", id},
               {"centro_trabajo_id", centro},
               {"ciclo_nombre", "2025-2026"},
               {"user_id", nullptr},
               {"edit_clock", clock}};
        // The six dates are filler; no check in this test reads them.
        for (const char* column : {"t1_inicio", "t1_fin", "t2_inicio", "t2_fin", "t3_inicio", "t3_fin"})
            c[column] = "2025-09-01";
        return QByteArray::fromStdString(c.dump());
    };
    server.putRow(QStringLiteral("calendarios_escolares"), calendario("estado", nullptr));
    // Bea's and the hidden rows change last: they must not show in Ana's heads.
    ASSERT_EQ(api.post("/rest/v1/grupos", grupo("b-g1"), bea.token).status, 201);
    server.putRow(QStringLiteral("calendarios_escolares"), calendario("escuela-admin", "c1"));

    // Works out the expected head from a plain read with the same token, so that the rows visible
    // to that user decide it. A table with no visible rows gives 0, the value the heads function
    // must also report.
    const auto greatest = [&](const std::string& table, const std::string& token) {
        long long most = 0;
        for (const Json& r : api.get("/rest/v1/" + table + "?select=change_seq", token).json())
            most = std::max(most, r["change_seq"].get<long long>());
        return most;
    };
    // Tables without rows must be present with 0. Whole objects are compared, so a missing or an
    // additional table fails too.
    const nlohmann::json zero{{"centros_trabajo", 0},
                              {"grupos", 0},
                              {"alumnos", 0},
                              {"asistencias", 0},
                              {"evidencias", 0},
                              {"calificaciones", 0},
                              {"rasgos_evaluacion", 0},
                              {"calendarios_escolares", 0},
                              {"observaciones_trimestre", 0}};
    const long long estado = greatest("calendarios_escolares", ana.token);
    // Makes sure the ownerless state calendar is visible to Ana; otherwise 0 would be expected for
    // that table and the comparison would show nothing about shared rows.
    ASSERT_GT(estado, 0);
    nlohmann::json anaHeads = zero;
    anaHeads["grupos"] = greatest("grupos", ana.token);
    anaHeads["asistencias"] = greatest("asistencias", ana.token);
    anaHeads["calendarios_escolares"] = estado;
    EXPECT_EQ(heads(ana.token), anaHeads);
    nlohmann::json beaHeads = zero;
    beaHeads["grupos"] = greatest("grupos", bea.token);
    // The value read with Ana's token is expected for Bea too, as both see the same state
    // calendar.
    beaHeads["calendarios_escolares"] = estado;
    EXPECT_EQ(heads(bea.token), beaHeads);
    // Checks the setup: if Bea's number were not the greater one, her row could leak into Ana's
    // heads without changing them.
    EXPECT_GT(beaHeads["grupos"], anaHeads["grupos"]);

    // A stale upload leaves the heads alone; a newer edit moves its own table's head only.
    ASSERT_EQ(
        api.post("/rest/v1/grupos?on_conflict=id", Json::array({grupo("a-g1")}), ana.token, kUpsert).status,
        201);
    // The repeated a-g1 has no edit_clock and the stored one is 0, so it is not newer. The upload
    // is answered with 201 all the same.
    EXPECT_EQ(heads(ana.token), anaHeads);
    ASSERT_EQ(api.post("/rest/v1/grupos?on_conflict=id", Json::array({grupo("a-g1", {{"edit_clock", 7}})}),
                       ana.token, kUpsert)
                  .status,
              201);
    // a-g1 had a lower number than a-g2. Clock 7 against 0 makes the edit count, and its new
    // number becomes the table's head.
    anaHeads["grupos"] = row("grupos", "a-g1", ana.token)["change_seq"].get<long long>();
    EXPECT_GT(anaHeads["grupos"], beaHeads["grupos"]);
    EXPECT_EQ(heads(ana.token), anaHeads);

    // An administrator's calendar is replaced, and numbered again, only by a newer edit.
    EXPECT_THROW(server.putRow(QStringLiteral("calendarios_escolares"), calendario("estado", nullptr)),
                 std::runtime_error);
    // The calendar was sent again with clock 0 against a stored 0. putRow reports this with an
    // exception, unlike the client upload above, and the heads must not move.
    EXPECT_EQ(heads(ana.token), anaHeads);
    // Clock 1 against 0 is newer, so the same calendar is now accepted and takes a number above
    // those given so far.
    server.putRow(QStringLiteral("calendarios_escolares"), calendario("estado", nullptr, 1));
    anaHeads["calendarios_escolares"] = greatest("calendarios_escolares", ana.token);
    EXPECT_GT(anaHeads["calendarios_escolares"], anaHeads["grupos"]);
    EXPECT_EQ(heads(ana.token), anaHeads);

    struct Case {
        const char* name;
        std::string path;
        std::string body;
        std::string token; // empty: the anon key alone
        int status;
        const char* code;
    };
    // The codes tell the causes apart: 42501 is PostgreSQL's missing privilege and the PGRST ones
    // are PostgREST's own. PostgREST looks a function up by its argument names too, so an
    // unexpected argument gives the same 404 as an unknown function.
    const Case refused[] = {
        {"without a session", kHeads, "{}", "", 401, "42501"},
        {"with a foreign token", kHeads, "{}", "not-a-token", 401, "PGRST301"},
        {"with arguments", kHeads, R"({"desde":3})", ana.token, 404, "PGRST202"},
        {"not JSON", kHeads, "[", ana.token, 400, "PGRST102"},
        {"another function", "/rest/v1/rpc/tavoru_otra", "{}", ana.token, 404, "PGRST202"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // send takes the body as raw text; post takes a Json value and could not carry the broken
        // "[".
        const Reply reply = api.send("POST", c.path, c.body, c.token);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json()["code"], c.code);
    }
    // An empty body counts as a call without arguments and gives the same heads as {}, whereas "["
    // above is refused.
    EXPECT_EQ(nlohmann::json::parse(api.send("POST", kHeads, "", ana.token).body), anaHeads);
}

TEST_F(ChangeTrackingTest, PullsByChangeNumberReturnEachChangedRowOnce) {
    const Account ana = account(api, "ana@example.com");
    const Account bea = account(api, "bea@example.com");
    // An exact multiple of the page size, so the pull also meets the case where the last full page
    // is followed by an empty one.
    constexpr int kRows = 20000;
    // With Bea's 50 rows in the middle, Ana's numbers run from 1 to 10000 and from 10051 to 20050.
    // Gaps like this are normal for a client, so a pull must not count on consecutive numbers.
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(0, kRows / 2, "m"), ana.token).status, 201);
    // Bea's rows are numbered between Ana's: a page of Ana's never holds them.
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(0, 50, "b"), bea.token).status, 201);
    ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(kRows / 2, kRows / 2, "m"), ana.token).status,
              201);

    // Pages of 1000 after the greatest number seen, as a computer pulls.
    const auto pull = [&](long long& since) {
        std::vector<std::string> ids;
        for (;;) {
            const Reply reply = api.get("/rest/v1/asistencias?select=*&change_seq=gt." +
                                            std::to_string(since) + "&order=change_seq.asc&limit=1000",
                                        ana.token, {{"Accept-Encoding", "gzip"}});
            EXPECT_EQ(reply.status, 200);
            const Json page = reply.json();
            // Requiring each number to exceed the one before proves the order within a page and
            // across pages, and that no row is repeated.
            for (const Json& r : page) {
                EXPECT_GT(r["change_seq"].get<long long>(), since);
                since = r["change_seq"];
                ids.push_back(r["id"]);
            }
            // A short page is the last one. For 20000 rows that means 20 full pages and then an
            // empty one.
            if (page.size() < 1000)
                return ids;
        }
    };
    long long since = 0;
    const std::vector<std::string> first = pull(since);
    EXPECT_EQ(first.size(), static_cast<std::size_t>(kRows));
    // A set drops duplicates, so equal sizes mean that no id came twice.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
    // A finished pull ends exactly at the table's head, so comparing the two tells a client
    // whether it has anything left to pull.
    EXPECT_EQ(heads(ana.token)["asistencias"], since);

    // Edits after that pull come back alone, in the order they were made; a stale one does not.
    Json edits = Json::array();
    // m15000 is sent first although its id and its first number are the higher ones, so the result
    // can match only if the order is that of the edits.
    for (const char* id : {"m15000", "m00007"}) {
        Json mark = attendanceRows(0, 1, "m").front();
        // Turns the template row m00000 into an edit of the named row; clock 5 beats the stored 0.
        mark.update(Json{{"id", id}, {"estado", "falta"}, {"edit_clock", 5}});
        edits.push_back(mark);
    }
    ASSERT_EQ(api.post("/rest/v1/asistencias?on_conflict=id", edits, ana.token, kUpsert).status, 201);
    // This is m00003 again without an edit_clock, so it is not newer than the stored row and must
    // be missing from the pull below.
    ASSERT_EQ(
        api.post("/rest/v1/asistencias?on_conflict=id", attendanceRows(3, 1, "m"), ana.token, kUpsert).status,
        201);
    EXPECT_EQ(pull(since), (std::vector<std::string>{"m15000", "m00007"}));
    // The previous call moved since past both edits. With nothing newer, the first page is empty
    // and ends the loop.
    EXPECT_EQ(pull(since), std::vector<std::string>{});
}

// A data file written before change tracking: its rows get the oldest clock and numbers in upload order.
TEST(ChangeTrackingDataFileTest, RowsStoredBeforeChangeTrackingAreNumberedInUploadOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string data = dir.filePath(QStringLiteral("backend.sqlite")).toStdString();
    // Both servers below get the same data file, so the second one starts from what the first one
    // stored.
    const QStringList arguments{QStringLiteral("--data"), QString::fromStdString(data)};
    std::string token;
    {
        // This server lives only inside the block, so its object is destroyed before the file is
        // opened directly. The token is declared outside because the second server needs it.
        LocalBackendProcess before(arguments);
        BackendApi api(before);
        token = account(api, "ana@example.com").token;
        // z before a, so numbering by id instead of by upload order would show.
        ASSERT_EQ(api.post("/rest/v1/grupos", Json::array({grupo("z"), grupo("a")}), token).status, 201);
        ASSERT_EQ(api.post("/rest/v1/asistencias", attendanceRows(0, 1, "m"), token).status, 201);
        // Uploaded after the attendance mark but expected to get 3 against the mark's 4, because
        // old rows are renumbered one table at a time.
        ASSERT_EQ(api.post("/rest/v1/grupos", grupo("m"), token).status, 201);
    }
    // What an older server left: documents without the three columns and no change counter.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(data.c_str(), &db), SQLITE_OK);
    // Written against the server's own storage: the doc column of rows, two keys in meta and the
    // index name. A change to any of them in the server has to be made here too.
    const char* const older =
        "UPDATE rows SET doc = json_remove(doc, '$.edit_clock', '$.removed', '$.change_seq');"
        "DELETE FROM meta WHERE key IN ('change_seq', 'change_tracking');"
        "DROP INDEX rows_by_owner_change;";
    // The statements run in order and stop at the first error. DROP INDEX has no IF EXISTS, so it
    // also fails here if the first server did not create that index.
    EXPECT_EQ(sqlite3_exec(db, older, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closes this connection before the second server starts on the same file.
    sqlite3_close(db);

    LocalBackendProcess after(arguments);
    BackendApi api(after);
    // The token issued by the first server must still be accepted. This row is new, so it
    // continues the count after the four old ones, with 5.
    ASSERT_EQ(api.post("/rest/v1/grupos", grupo("nuevo"), token).status, 201);
    std::map<std::string, Json> rows;
    for (const std::string table : {"grupos", "asistencias"})
        for (const Json& r :
             api.get("/rest/v1/" + table + "?select=id,edit_clock,removed,change_seq", token).json())
            rows[r["id"]] = r;
    // Json is an ordered type whose comparison heeds member order, so the columns stand here in
    // the order of the select list.
    const std::map<std::string, Json> want{
        // Per table in upload order: grupos first, then attendance.
        {"z", {{"id", "z"}, {"edit_clock", 0}, {"removed", false}, {"change_seq", 1}}},
        {"a", {{"id", "a"}, {"edit_clock", 0}, {"removed", false}, {"change_seq", 2}}},
        {"m", {{"id", "m"}, {"edit_clock", 0}, {"removed", false}, {"change_seq", 3}}},
        {"m00000", {{"id", "m00000"}, {"edit_clock", 0}, {"removed", false}, {"change_seq", 4}}},
        {"nuevo", {{"id", "nuevo"}, {"edit_clock", 0}, {"removed", false}, {"change_seq", 5}}},
    };
    // Comparing the whole maps also catches an old row that was lost or one that should not be
    // there.
    EXPECT_EQ(rows, want);
    // The index on change numbers is made again is pulled by change number.
    EXPECT_EQ(api.get("/rest/v1/grupos?select=id&change_seq=gt.2&order=change_seq.asc&limit=1", token).json(),
              Json::parse(R"([{"id":"m"}])"));
}

} // namespace
} // namespace tavoru::test
