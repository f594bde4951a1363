// Cloud copy against a real local backend over loopback HTTP.
#include "SyncService.h"
#include "Alumno.h"
#include "Asistencia.h"
#include "AwaitTask.h"
#include "BackupService.h"
#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "LocalAlumnoRepository.h"
#include "LocalBackendProcess.h"
#include "LocalObservacionRepository.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "LoggingService.h"
#include "ObservacionTrimestre.h"
#include "PreferencesService.h"
#include "QtPrinters.h"
#include "RasgoEvaluacion.h"
#include "Services.h"
#include "SessionStore.h"
#include "SupabaseClient.h"
#include "TempStore.h"
#include "Uuid.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace tavoru;
using test::await;

namespace {

// The id c1 ties the fixtures together: the group's centroTrabajoId and the school calendar's
// centro_trabajo_id both point to it.
const QByteArray kCentros =
    R"([{"id":"c1","nombre":"Telesecundaria 12","clave":null,"sector":null,"zona":null,"comunidad":null,"isDeleted":false}])";
const QByteArray kGrupos =
    R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A","cicloEscolar":"2025-2026","isDeleted":false}])";
// Compared byte for byte with canonical<Alumno> after a download, so the key order and the
// explicit nulls must match what recordArrayJson writes for an Alumno.
const QByteArray kAlumnos =
    R"([{"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz","apellidoMaterno":null,"nombres":"Ana",)"
    R"("genero":"Femenino","edad":12,"observaciones":null,"curp":null,"isDeleted":false}])";
// Two kinds of calendar in one document: estado-1 has no centro_trabajo_id and is a state
// calendar, escuela-1 belongs to school c1. Just the second is expected to reach the cloud. The
// keys are in snake_case, unlike those of the other fixtures.
const QByteArray kCalendarios =
    R"([{"id":"estado-1","estado_republica":"Quintana Roo","ciclo_nombre":"2025-2026","t1_inicio":"2025-08-28",)"
    R"("t1_fin":"2025-11-30","t2_inicio":"2025-12-01","t2_fin":"2026-03-31","t3_inicio":"2026-04-01","t3_fin":"2026-07-15",)"
    R"("eventos_especiales":[],"is_active":true,"created_at":"2025-08-01T00:00:00.000"},)"
    R"({"id":"escuela-1","centro_trabajo_id":"c1","estado_republica":"Quintana Roo","ciclo_nombre":"2025-2026",)"
    R"("t1_inicio":"2025-08-28","t1_fin":"2025-11-30","t2_inicio":"2025-12-01","t2_fin":"2026-03-31","t3_inicio":"2026-04-01",)"
    R"("t3_fin":"2026-07-15","eventos_especiales":[{"fecha":"2025-10-20","tipo":"excepcion","motivo":"Simulacro"}],)"
    R"("is_active":true,"created_at":"2025-09-02T10:00:00.000"}])";

// Builds count traits for one group: rasgos("g1", 7) gives the ids r-g1-0 to r-g1-6. The comma is
// written before each record except the first, so a count of 0 gives []. The two-argument arg
// fills %1 and every %2 in one step and leaves %3 for the index.
QByteArray rasgos(const QString& grupoId, int count) {
    QByteArray text("[");
    for (int i = 0; i < count; ++i) {
        text +=
            QStringLiteral(
                R"(%1{"id":"r-%2-%3","grupoId":"%2","campoFormativo":"Lenguajes","nombre":"Rasgo","porcentaje":50,"deletedAt":null})")
                .arg(i ? QStringLiteral(",") : QString(), grupoId)
                .arg(i)
                .toUtf8();
    }
    return text + "]";
}

// Builds count absences of student a1, one per day from 2025-09-01: index 11 becomes id m011 with
// fecha 2025-09-12. Padding to three digits keeps the ids in the same order when sorted as text.
// Each arg call replaces the lowest marker left, so the calls must stay in the order %1, %2, %3.
QByteArray asistencias(int count) {
    QByteArray text("[");
    for (int i = 0; i < count; ++i) {
        text +=
            QStringLiteral(R"(%1{"id":"m%2","grupoId":"g1","alumnoId":"a1","fecha":"%3","estado":"falta"})")
                .arg(i ? QStringLiteral(",") : QString())
                .arg(i, 3, 10, QLatin1Char('0'))
                .arg(QDate(2025, 9, 1).addDays(i).toString(Qt::ISODate))
                .toUtf8();
    }
    return text + "]";
}

// The records of a document in their own key order: the backend answers with its column order.
template <typename T> QByteArray canonical(const QByteArray& text) {
    // Parsing into T and writing the records again settles the key order, so T has to be the
    // record type of the document. Comparing the stored bytes directly could fail on key order
    // alone.
    return recordArrayJson(parseRecordArray<T, QList<T>>(text));
}

// Builds a client that keeps its session in session.json under dir. Clients made for the same dir
// share that file, which is how a test can aim a second client at another url and still be signed
// in. The timeout defaults to 10 seconds and can be lowered where a server is meant to stay
// silent.
std::unique_ptr<SupabaseClient> clientFor(const QString& url, const QString& key, const QString& dir,
                                          int timeoutMs = 10000) {
    SupabaseClient::Options options;
    options.url = QUrl(url);
    options.anonKey = key;
    options.sessionStore = std::make_shared<FileSessionStore>(dir + QStringLiteral("/session.json"));
    options.timeoutMs = timeoutMs;
    return std::make_unique<SupabaseClient>(std::move(options));
}

// Signs a teacher up on a fresh backend process and builds Services on a temporary store and that
// client. The account's rows live on the server and outlast the store's contents, so a test plays
// a second computer by clearing the store between an upload and a download.
class SyncServiceTest : public ::testing::Test {
protected:
    // The order is fixed by what each step needs: the client takes its url and key from the
    // running server, and Services takes the store and the client. The closing ASSERT keeps the
    // test body from running without a session, where failures would point at the wrong cause.
    void SetUp() override {
        // serverArguments is called here and not in a constructor, where the override of a derived
        // fixture would not take effect yet.
        server = std::make_unique<test::LocalBackendProcess>(serverArguments());
        client = clientFor(server->url(), server->anonKey(), temp.dir());
        services = std::make_unique<Services>(store(), *client);
        await(client->signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
        ASSERT_TRUE(client->currentSession().has_value());
    }
    virtual QStringList serverArguments() const {
        // Five rows per select forces paging: the 12 marks need at least three selects, for
        // example 5, 5 and 2.
        return {QStringLiteral("--max-rows"), QStringLiteral("5")};
    }

    KeyValueStore& store() { return temp.store(); }
    SyncService& sync() { return services->sync; }
    // Writes one teacher's records in a single batch. Group g2 has a trait but no entry in grupos.
    // Calling this again puts these documents back to their fixture text, which is how a test
    // undoes a change it made to one of them.
    void storeTeacher() {
        WriteBatch batch;
        batch.setDocumentText(QStringLiteral("centros_trabajo"), kCentros);
        batch.setDocumentText(QStringLiteral("grupos"), kGrupos);
        batch.setDocumentText(QStringLiteral("alumnos"), kAlumnos);
        batch.setDocumentText(QStringLiteral("asistencias"), asistencias(12));
        batch.setDocumentText(QStringLiteral("calendarios_escolares"), kCalendarios);
        // Traits have one document per group, so the key is derived from the group id and g1 and
        // g2 get separate documents.
        batch.setDocumentText(recordkinds::rasgos().documentKey(QStringLiteral("g1")),
                              rasgos(QStringLiteral("g1"), 7));
        batch.setDocumentText(recordkinds::rasgos().documentKey(QStringLiteral("g2")),
                              rasgos(QStringLiteral("g2"), 1));
        store().write(batch);
    }
    // Everything that holds the teacher's records, key by key.
    QMap<QString, QByteArray> syncedDocuments() {
        QMap<QString, QByteArray> documents;
        for (const QString& key : store().keys()) {
            // Keys without a record kind are left out, so two snapshots can be equal even if a
            // sync changed other keys of the store in between.
            if (recordKindOf(key))
                documents.insert(key, *store().documentText(key));
        }
        return documents;
    }

    // The declaration order matters for teardown: members are destroyed in reverse, so services
    // goes before the client and the store it was built on, and the client goes before its server.
    test::TempStore temp;
    std::unique_ptr<test::LocalBackendProcess> server;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<Services> services;
};

// A backend whose alumnos table answers every request with HTTP 500.
class SyncServiceFailingTableTest : public SyncServiceTest {
protected:
    // Replaces the base arguments instead of adding to them, so this backend runs without the
    // limit of 5 rows.
    QStringList serverArguments() const override {
        return {QStringLiteral("--fail-table"), QStringLiteral("alumnos")};
    }
};

} // namespace

TEST_F(SyncServiceTest, UploadThenDownloadOnAnotherComputerRestoresEverything) {
    storeTeacher();
    ASSERT_TRUE(await(sync().uploadLocalData()));
    EXPECT_FALSE(sync().isSyncing());

    // Another computer: an empty store with a school calendar of its own and a stale state calendar.
    const QByteArray localOnly =
        R"([{"id":"estado-viejo","centro_trabajo_id":null},{"id":"escuela-local","centro_trabajo_id":"c9"}])";
    // clearAll comes first in the batch, so the documents set after it remain. Each of them tests
    // a different rule: estado-viejo has no school and must go, escuela-local belongs to a school
    // the cloud does not know and must stay, and the traits document of g-viejo must disappear
    // because the cloud has no traits for that group.
    store().write(WriteBatch()
                      .clearAll()
                      .setDocumentText(QStringLiteral("calendarios_escolares"), localOnly)
                      .setDocumentText(recordkinds::rasgos().documentKey(QStringLiteral("g-viejo")), "[]"));
    ASSERT_TRUE(await(sync().downloadCloudData()));

    // 12 marks come down although the server cuts each select at 5 rows.
    EXPECT_EQ(canonical<Asistencia>(*store().documentText(QStringLiteral("asistencias"))), asistencias(12));
    EXPECT_EQ(canonical<Alumno>(*store().documentText(QStringLiteral("alumnos"))), kAlumnos);
    EXPECT_EQ(canonical<RasgoEvaluacion>(
                  *store().documentText(recordkinds::rasgos().documentKey(QStringLiteral("g1")))),
              rasgos(QStringLiteral("g1"), 7));
    // The traits of g2 come down although no group g2 was ever in grupos: which trait documents
    // exist follows from the trait rows, not from the list of groups.
    EXPECT_TRUE(store().contains(recordkinds::rasgos().documentKey(QStringLiteral("g2"))));
    EXPECT_FALSE(store().contains(recordkinds::rasgos().documentKey(QStringLiteral("g-viejo"))));
    // Nothing was uploaded for this document, yet the download leaves an empty array and not a
    // missing key, so dereferencing the result is valid here.
    EXPECT_EQ(*store().documentText(QStringLiteral("evidencias_data")), QByteArray("[]"));
    // State calendars are never uploaded; the local school calendar survives, the stale state one does not.
    const QByteArray calendarios = *store().documentText(QStringLiteral("calendarios_escolares"));
    EXPECT_TRUE(calendarios.contains("\"escuela-1\""));
    EXPECT_TRUE(calendarios.contains(R"({"fecha":"2025-10-20","tipo":"excepcion","motivo":"Simulacro"})"));
    EXPECT_TRUE(calendarios.contains("\"escuela-local\""));
    // The hyphen matters: "estado-" matches the ids estado-1 and estado-viejo, but not the field
    // name estado_republica, which escuela-1 legitimately contains.
    EXPECT_FALSE(calendarios.contains("estado-"));
}

TEST_F(SyncServiceTest, TrimesterNotesGoUpAndComeBack) {
    // The two notes hold values that a round trip could easily alter: escaped quotes, an empty
    // texto, a deleted record, and timestamps with and without a trailing Z. Each must come back
    // exactly as written.
    const QByteArray notas =
        R"([{"id":"o1","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"Lee con fluidez \"y gusto\"",)"
        R"("fechaModificacion":"2025-11-20T10:15:00.000","isDeleted":false},)"
        R"({"id":"o2","alumnoId":"a1","grupoId":"g1","trimestre":2,"texto":"",)"
        R"("fechaModificacion":"2026-03-02T18:00:00.000Z","isDeleted":true}])";
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("grupos"), kGrupos)
                      .setDocumentText(QStringLiteral("observaciones_trimestre"), notas));
    ASSERT_TRUE(await(sync().uploadLocalData()));

    store().write(WriteBatch().clearAll());
    ASSERT_TRUE(await(sync().downloadCloudData()));
    EXPECT_EQ(
        canonical<ObservacionTrimestre>(*store().documentText(QStringLiteral("observaciones_trimestre"))),
        notas);
    // Reads the note through the repository too, so the quotes are checked after unescaping and
    // the lookup by group, student and trimester is shown to work on downloaded data.
    const auto nota =
        LocalObservacionRepository(store()).getObservacion(QStringLiteral("g1"), QStringLiteral("a1"), 1);
    ASSERT_TRUE(nota.has_value());
    EXPECT_EQ(nota->texto(), QStringLiteral("Lee con fluidez \"y gusto\""));
}

TEST_F(SyncServiceTest, ADownloadGivesTheListsInTheOrderTheyWereUploaded) {
    // Random ids, more rows than the server sends in one page, and rows added after a first upload:
    // the download must give back the uploading computer's order, not the order of the ids.
    const auto alumnosText = [](const QStringList& ids) {
        // join puts commas between the rows only, so the text has the compact form that the
        // comparison with canonical needs at the end.
        QStringList rows;
        for (const QString& id : ids)
            rows.append(
                QStringLiteral(R"({"id":"%1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz",)"
                               R"("apellidoMaterno":null,"nombres":"Ana","genero":"Femenino","edad":12,)"
                               R"("observaciones":null,"curp":null,"isDeleted":false})")
                    .arg(id));
        return (QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
    };
    const auto rasgosText = [](const QStringList& ids) {
        QStringList rows;
        for (const QString& id : ids)
            rows.append(
                QStringLiteral(R"({"id":"%1","grupoId":"g1","campoFormativo":"Lenguajes","nombre":"Rasgo",)"
                               R"("porcentaje":10,"deletedAt":null})")
                    .arg(id));
        return (QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
    };
    QStringList alumnos, rasgosIds;
    // Nine rows do not fit in one page of five, so the download has to keep the order across pages
    // too. The ids are random, so a list sorted by id would almost surely differ from this one.
    for (int i = 0; i < 9; ++i) {
        alumnos.append(newUuid());
        rasgosIds.append(newUuid());
    }
    const QString rasgosKey = recordkinds::rasgos().documentKey(QStringLiteral("g1"));
    // mid(0, 6) takes the records at index 0 to 5; the three at index 6 to 8 first appear in the
    // second upload.
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("alumnos"), alumnosText(alumnos.mid(0, 6)))
                      .setDocumentText(rasgosKey, rasgosText(rasgosIds.mid(0, 6))));
    ASSERT_TRUE(await(sync().uploadLocalData()));
    // Later records are added at the end; the earlier ones are sent again with them.
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("alumnos"), alumnosText(alumnos))
                      .setDocumentText(rasgosKey, rasgosText(rasgosIds)));
    ASSERT_TRUE(await(sync().uploadLocalData()));

    // With the store emptied, the order found below can come from nowhere but the cloud.
    store().write(WriteBatch().clearAll());
    ASSERT_TRUE(await(sync().downloadCloudData()));
    EXPECT_EQ(canonical<Alumno>(*store().documentText(QStringLiteral("alumnos"))), alumnosText(alumnos));
    EXPECT_EQ(canonical<RasgoEvaluacion>(*store().documentText(rasgosKey)), rasgosText(rasgosIds));
}

TEST_F(SyncServiceTest, ADownloadSetsUnreadableLocalDocumentsAside) {
    storeTeacher();
    ASSERT_TRUE(await(sync().uploadLocalData()));
    // Damaged on this computer after the upload: calendars, students and one group's traits.
    const QString rasgosKey = recordkinds::rasgos().documentKey(QStringLiteral("g1"));
    // Two ways of being unreadable: damaged breaks off inside a record and is not valid JSON,
    // while notAnArray is valid JSON but an object where an array of records belongs.
    const QByteArray damaged = R"([{"id":"a1","nombres":"Ana", "grupoId":)";
    const QByteArray notAnArray = R"({"calendario":"mío"})";
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("calendarios_escolares"), notAnArray)
                      .setDocumentText(QStringLiteral("alumnos"), damaged)
                      .setDocumentText(rasgosKey, damaged));
    ASSERT_TRUE(await(sync().downloadCloudData()));

    QMap<QString, QByteArray> setAside;
    // A copy is stored under the document's key, then ".unreadable." and a suffix. section(..., 0,
    // 0) keeps what comes before the separator, so the map can be looked up by the original
    // document key.
    for (const QString& key : store().keys()) {
        if (key.contains(QStringLiteral(".unreadable.")))
            setAside.insert(key.section(QStringLiteral(".unreadable."), 0, 0), *store().text(key));
    }
    EXPECT_EQ(setAside.value(QStringLiteral("calendarios_escolares")), notAnArray);
    EXPECT_EQ(setAside.value(QStringLiteral("alumnos")), damaged);
    EXPECT_EQ(setAside.value(rasgosKey), damaged);
    EXPECT_EQ(setAside.size(), 3) << "readable documents are not copied";
    // Setting the damaged text aside does not block the download: the document itself now holds
    // the cloud's version.
    EXPECT_EQ(canonical<Alumno>(*store().documentText(QStringLiteral("alumnos"))), kAlumnos);

    // The copies are neither uploaded as records nor removed by the next download.
    EXPECT_TRUE(await(sync().uploadLocalData()));
    ASSERT_TRUE(await(sync().downloadCloudData()));
    // The test does not know the suffix of a copy, so it looks for a key with the right prefix
    // whose text is still identical. Checking the prefix alone would accept a copy that had been
    // overwritten.
    for (auto it = setAside.cbegin(); it != setAside.cend(); ++it) {
        bool kept = false;
        for (const QString& key : store().keys())
            kept = kept || (key.startsWith(it.key() + QStringLiteral(".unreadable.")) &&
                            store().text(key) == it.value());
        EXPECT_TRUE(kept) << it.key().toStdString();
    }
}

TEST_F(SyncServiceTest, ACloudRowThatDoesNotReadIsSetAsideAloneAndTheOthersComeDown) {
    // edad is passed as text but inserted without quotes, so "12" becomes the JSON number 12,
    // unlike the quoted "doce" in the row sent to the cloud below.
    const auto alumno = [](const char* id, const char* edad) {
        return QStringLiteral(R"({"id":"%1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz",)"
                              R"("apellidoMaterno":null,"nombres":"Ana","genero":"Femenino","edad":%2,)"
                              R"("observaciones":null,"curp":null,"isDeleted":false})")
            .arg(QString::fromUtf8(id), QString::fromUtf8(edad))
            .toUtf8();
    };
    store().setDocumentText(QStringLiteral("alumnos"), "[" + alumno("a1", "12") + "," + alumno("a2", "13") +
                                                           "," + alumno("a3", "14") + "]");
    ASSERT_TRUE(await(sync().uploadLocalData()));
    // Written to the cloud by something else: an age that is a word.
    await(client->upsert(QStringLiteral("alumnos"),
                         R"([{"id":"a-mal","grupo_id":"g1","apellido_paterno":"Paz","nombres":"Eva",)"
                         R"("genero":"Femenino","edad":"doce","is_deleted":false}])"));

    store().write(WriteBatch().clearAll());
    ASSERT_TRUE(await(sync().downloadCloudData()));

    QStringList ids;
    // Going through the repository shows that the three good rows can really be read, and in the
    // order they were uploaded, even with a bad row beside them in the cloud.
    for (const Alumno& read : LocalAlumnoRepository(store()).getAlumnos(QStringLiteral("g1")))
        ids.append(read.id());
    EXPECT_EQ(ids, (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")}));
    QStringList setAside;
    for (const QString& key : store().keys()) {
        if (key.startsWith(QStringLiteral("alumnos.unreadable.")))
            setAside.append(QString::fromUtf8(*store().text(key)));
    }
    // One bad row gives one copy. It has to keep the value that could not be read, so that nothing
    // of the row is lost.
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_TRUE(setAside.first().contains(QStringLiteral(R"("id":"a-mal")")))
        << setAside.first().toStdString();
    EXPECT_TRUE(setAside.first().contains(QStringLiteral(R"("edad":"doce")")))
        << setAside.first().toStdString();
}

TEST_F(SyncServiceTest, AutomaticSyncOnlyWhenSomethingChanged) {
    storeTeacher();
    await(sync().autoUploadIfNeeded());
    // The rows it sent come back once, unchanged: nothing changes here and nothing goes up.
    await(sync().autoUploadIfNeeded());
    await(sync().autoUploadIfNeeded());
    // Replacing the list with an empty one counts as a change, since a1 has to be removed, so the
    // next automatic sync has something to send.
    store().setDocumentText(QStringLiteral("alumnos"), "[]");
    await(sync().autoUploadIfNeeded());
    const auto logs = services->preferences.getSyncLogs();
    // This has to be an ASSERT because the at() calls below need four entries to exist. Each of
    // the four automatic syncs leaves one, including those that were skipped.
    ASSERT_EQ(logs.size(), 4);
    EXPECT_TRUE(logs.at(0).endsWith(QStringLiteral("AutoSync Exitosa ✅")));
    EXPECT_TRUE(logs.at(1).endsWith(QStringLiteral("AutoSync Omitido: No hay cambios locales.")));
    EXPECT_TRUE(logs.at(2).endsWith(QStringLiteral("AutoSync Omitido: No hay cambios locales.")));
    EXPECT_TRUE(logs.at(3).endsWith(QStringLiteral("AutoSync Exitosa ✅")));
    EXPECT_EQ(sync().pendingChangeCount(), 0);
}

TEST_F(SyncServiceTest, AFailingTableStillSendsTheRestAndKeepsItsChangesWaiting) {
    storeTeacher();
    // A group that reads here but carries a field the backend has no column for: it refuses the table.
    store().setDocumentText(
        QStringLiteral("grupos"),
        R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A","cicloEscolar":"2025-2026","aula":"B"}])");
    // The result speaks for the whole upload: one refused table makes it false, even though the
    // other tables were sent.
    EXPECT_FALSE(await(sync().uploadLocalData()));

    store().write(WriteBatch().clearAll());
    ASSERT_TRUE(await(sync().downloadCloudData()));
    EXPECT_EQ(canonical<Alumno>(*store().documentText(QStringLiteral("alumnos"))), kAlumnos)
        << "tables after the failing one were sent";
    // The download writes what the cloud holds, so an empty array proves that group g1 never
    // arrived: the unknown field aula kept the whole record out, not just that field.
    EXPECT_EQ(*store().documentText(QStringLiteral("grupos")), QByteArray("[]"));

    // The groups still wait to be pushed, so the next automatic sync sends them.
    storeTeacher();
    // storeTeacher has put back the group without aula, so this time the backend can accept the
    // table.
    await(sync().autoUploadIfNeeded());
    EXPECT_TRUE(services->preferences.getSyncLogs().at(0).endsWith(QStringLiteral("AutoSync Exitosa ✅")));
}

TEST_F(SyncServiceTest, RefusedSchoolCalendarOfAnAdministratorCountsAsSuccess) {
    // The row is placed on the server before the upload, with the id escuela-1 that storeTeacher
    // also uses and a null user_id. The teacher's calendar therefore meets a row that is not hers.
    server->putRow(
        QStringLiteral("calendarios_escolares"),
        R"({"id":"escuela-1","centro_trabajo_id":"c1","estado_republica":"Quintana Roo","ciclo_nombre":"2025-2026",)"
        R"("t1_inicio":"2025-08-28","t1_fin":"2025-11-30","t2_inicio":"2025-12-01","t2_fin":"2026-03-31",)"
        R"("t3_inicio":"2026-04-01","t3_fin":"2026-07-15","eventos_especiales":[],"is_active":true,)"
        R"("created_at":"2025-08-01T00:00:00.000","user_id":null})");
    storeTeacher();
    // A refusal of this kind is not a failure of the upload, in contrast to the refused grupos
    // table in the test above.
    EXPECT_TRUE(await(sync().uploadLocalData()));
}

TEST_F(SyncServiceTest, BusyFlagKeepsOperationsApart) {
    storeTeacher();
    // The task is kept in a variable and not awaited yet. The flag is already up when the call
    // returns, so the work starts with the call and not with the await.
    auto upload = sync().uploadLocalData();
    EXPECT_TRUE(sync().isSyncing());
    // While the first upload is running, both kinds of operation come back false instead of being
    // queued behind it.
    EXPECT_FALSE(await(sync().downloadCloudData()));
    EXPECT_FALSE(await(sync().uploadLocalData()));
    // The task is moved because await takes it over. The first upload still succeeds, so the two
    // refused calls did not disturb it, and the flag drops once it is done.
    EXPECT_TRUE(await(std::move(upload)));
    EXPECT_FALSE(sync().isSyncing());
}

TEST_F(SyncServiceTest, DownloadLeavesARestorePointOfTheLocalRecordsItReplaces) {
    storeTeacher();
    ASSERT_TRUE(await(sync().uploadLocalData()));
    // A student added after the last upload: the download replaces it, the restore point keeps it.
    store().setDocumentText(QStringLiteral("alumnos"), R"([{"id":"a1"},{"id":"a2","nombres":"Sin subir"}])");
    // Taken after the local edit and before the download, so it contains the student a2 that the
    // cloud never saw. Both sides are collected in maps so that the order of the entries does not
    // affect the comparison.
    std::map<QString, StoreValue> before;
    for (const auto& [key, value] : store().documentEntries())
        before.emplace(key, value);

    ASSERT_TRUE(await(sync().downloadCloudData()));

    // The student a2 is gone from the store itself, which leaves the restore point as the place to
    // find it.
    EXPECT_EQ(canonical<Alumno>(*store().documentText(QStringLiteral("alumnos"))), kAlumnos);
    const QList<RestorePoint> points = services->restorePoints.list();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.first().reason, RestorePointReason::CloudDownload);
    std::map<QString, StoreValue> saved;
    for (const BackupEntry& entry : BackupService::readFile(points.first().filePath).entries)
        saved.emplace(entry.key, entry.value);
    // Equality covers every document entry and its value, so a restore point with just the
    // replaced alumnos document would fail here.
    EXPECT_EQ(saved, before);
}

TEST_F(SyncServiceTest, DownloadDoesNotRunWithoutARestorePoint) {
    storeTeacher();
    ASSERT_TRUE(await(sync().uploadLocalData()));
    // Makes the store differ from the cloud. Without this edit, a download that ran anyway would
    // bring back the same records and the last comparison could not notice it.
    store().setDocumentText(QStringLiteral("alumnos"), "[]");
    const auto before = syncedDocuments();
    // A file where the restore points' folder should be: nothing can be written there, even as root.
    QFile blocker(services->restorePoints.folder());
    // Opening for writing creates the file, and it stays on disk after close, so a folder of the
    // same name cannot be created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // This case is reported by an exception and not by a false result, so returning normally, with
    // either value, has to count as a failure.
    try {
        await(sync().downloadCloudData());
        ADD_FAILURE() << "the download ran";
    } catch (const BackupError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("No se pudo crear el punto de restauración")))
            << error.what();
    }
    // The busy flag must be released on the throwing path too; if it stayed up, later syncs would
    // be turned away as in BusyFlagKeepsOperationsApart.
    EXPECT_FALSE(sync().isSyncing());
    EXPECT_EQ(syncedDocuments(), before);
}

TEST_F(SyncServiceTest, SuccessfulUploadRecordsWhenItHappened) {
    storeTeacher();
    // No upload yet gives an empty optional and not some default date; the sign-up in SetUp does
    // not count as one.
    EXPECT_EQ(services->preferences.getLastUpload(), std::nullopt);
    const QDateTime start = QDateTime::currentDateTime();
    ASSERT_TRUE(await(sync().uploadLocalData()));
    const std::optional<QDateTime> last = services->preferences.getLastUpload();
    ASSERT_TRUE(last);
    // The recorded time has to lie between start, less one millisecond of slack, and now.
    EXPECT_GE(*last, start.addMSecs(-1));
    EXPECT_LE(*last, QDateTime::currentDateTime());
}

TEST_F(SyncServiceTest, FailedDownloadsChangeNothingLocally) {
    storeTeacher();
    ASSERT_TRUE(await(sync().uploadLocalData()));
    const auto before = syncedDocuments();

    // A server that answers every request with a malformed body, and one that never answers.
    QTcpServer garbage;
    ASSERT_TRUE(garbage.listen(QHostAddress::LocalHost));
    // The reply has status 200 but a broken body: the header announces 9 bytes, while [{"id":1 has
    // 8 and is not complete JSON. The connection then closes, so the missing byte never comes.
    QObject::connect(&garbage, &QTcpServer::newConnection, &garbage, [&] {
        QTcpSocket* socket = garbage.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 9\r\n\r\n[{\"id\":1");
            socket->disconnectFromHost();
        });
    });
    QTcpServer silent;
    // It listens but has no handler for new connections, so a request gets no answer and ends when
    // the client's 1500 ms timeout runs out.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));

    // Three different failures take the same path: a malformed reply, no reply at all, and port 1
    // on loopback, where this test runs no server.
    for (const QString& url : {QStringLiteral("http://127.0.0.1:%1").arg(garbage.serverPort()),
                               QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()),
                               QStringLiteral("http://127.0.0.1:1")}) {
        SCOPED_TRACE(url.toStdString());
        // The stored, still fresh session, with a backend that is broken.
        const std::unique_ptr<SupabaseClient> broken = clientFor(url, server->anonKey(), temp.dir(), 1500);
        // A second Services on the same store, so anything a failed download wrote would show up
        // in the snapshot comparison below.
        Services brokenServices(store(), *broken);
        await(broken->restoreSession());
        // Without a session a false result would prove nothing about the broken backend, so the
        // test insists on one before downloading.
        ASSERT_TRUE(broken->currentSession().has_value());
        EXPECT_FALSE(await(brokenServices.sync.downloadCloudData()));
        EXPECT_FALSE(brokenServices.sync.isSyncing());
        EXPECT_EQ(syncedDocuments(), before);
    }
}

TEST_F(SyncServiceFailingTableTest, ServerErrorOnOneTableStillSendsTheOthersAndKeepsItsChangesWaiting) {
    storeTeacher();
    const auto before = syncedDocuments();
    EXPECT_FALSE(await(sync().uploadLocalData()));
    EXPECT_FALSE(sync().isSyncing());
    EXPECT_EQ(syncedDocuments(), before);
    // An upload that failed in one table leaves no upload time, so the teacher is not shown a date
    // for a copy that is incomplete.
    EXPECT_EQ(services->preferences.getLastUpload(), std::nullopt);

    // Tables before and after the failing one got their rows.
    struct Sent {
        const char* table;
        const char* id;
    };
    // Each entry names a table and one id that must be in it. The ids are chosen to reach the end
    // of the data: m011 is the last of the 12 marks, and r-g2-0 comes from the second traits
    // document, which shares one cloud table with the first.
    for (const Sent& sent :
         {Sent{"centros_trabajo", "c1"}, Sent{"grupos", "g1"}, Sent{"asistencias", "m011"},
          Sent{"rasgos_evaluacion", "r-g2-0"}, Sent{"calendarios_escolares", "escuela-1"}}) {
        SCOPED_TRACE(sent.table);
        const QByteArray rows = await(client->selectAll(QString::fromUtf8(sent.table)));
        // The id is searched for with its quotes, so that c1 or g1 cannot match inside a longer
        // value.
        EXPECT_TRUE(rows.contains(QByteArray("\"") + sent.id + '"')) << rows.toStdString();
    }

    // The students still wait to be pushed, so the next automatic sync tries them again.
    await(sync().autoUploadIfNeeded());
    const auto logs = services->preferences.getSyncLogs();
    // One entry only: the direct call to uploadLocalData above writes no automatic sync log, so
    // the entry belongs to autoUploadIfNeeded.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs.at(0).contains(QStringLiteral("AutoSync Fallida"))) << logs.at(0).toStdString();
    EXPECT_EQ(syncedDocuments(), before);
}

// Signing out empties this computer only: nothing waits to remove the records from the cloud, a sync
// still running for the teacher writes nothing more, and signing in again brings everything back.
TEST_F(SyncServiceTest, SigningOutLeavesTheCloudCopyWholeAndARunningSyncWritesNothing) {
    storeTeacher();
    ASSERT_TRUE(await(sync().syncNow()).complete);
    services->preferences.clearAllUserData();
    // Zero pending changes right after the store was emptied means the vanished records are not
    // queued as removals, which the next sync would otherwise carry to the cloud.
    EXPECT_EQ(sync().pendingChangeCount(), 0);

    // 12 marks come down five at a time: the sign-out lands between pages.
    auto running = sync().syncNow();
    // The sync has been started but not awaited, so the store is emptied while that sync still has
    // pages to fetch.
    services->preferences.clearAllUserData();
    // The interrupted sync reports that it is not complete, and the two checks after it show that
    // no late page refilled the emptied store.
    EXPECT_FALSE(await(std::move(running)).complete);
    EXPECT_TRUE(store().records(QStringLiteral("asistencias")).isEmpty());
    // The interrupted sync must not leave a mark of a finished pull either. The next sync then
    // brings the records back in full, as the last two comparisons check.
    EXPECT_FALSE(store().contains(PreferencesService::kLastPull));

    ASSERT_TRUE(await(sync().syncNow()).complete);
    EXPECT_EQ(canonical<Alumno>(*store().documentText(QStringLiteral("alumnos"))), kAlumnos);
    EXPECT_EQ(canonical<Asistencia>(*store().documentText(QStringLiteral("asistencias"))), asistencias(12));
}

// The first sync after the upgrade, from a store whose records have no sync state yet and a cloud
// whose rows have the oldest clock: the cloud fills in what it lacks, this computer gets what it lacks,
// a record that differs takes the cloud's version (as the other computer has it) and the local one
// stays in a restore point.
TEST_F(SyncServiceTest, TheFirstSyncAfterTheUpgradeLosesNothingOnEitherSide) {
    // Builds a record as this computer stores it, with camelCase keys and explicit nulls; cloudRow
    // below builds the same student with the backend's column names.
    const auto student = [](const char* id, const char* nombres) {
        return QStringLiteral(R"({"id":"%1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz",)"
                              R"("apellidoMaterno":null,"nombres":"%2","genero":"Femenino","edad":12,)"
                              R"("observaciones":null,"curp":null,"isDeleted":false})")
            .arg(QString::fromUtf8(id), QString::fromUtf8(nombres))
            .toUtf8();
    };
    // The two-argument arg fills %1 and %2 and leaves %3 in the text. The caller replaces it with
    // the user id, so a row used without that step would carry a literal %3 as its owner.
    const auto cloudRow = [](const char* id, const char* nombres) {
        return QStringLiteral(R"({"id":"%1","grupo_id":"g1","apellido_paterno":"Paz","nombres":"%2",)"
                              R"("genero":"Femenino","edad":12,"is_deleted":false,"user_id":"%3"})")
            .arg(QString::fromUtf8(id), QString::fromUtf8(nombres))
            .toUtf8();
    };
    // The rows are put straight into the server's table, so their owner has to be filled in by
    // hand for them to belong to the signed-in teacher.
    const QString userId = client->currentUser()->id;
    // Together with the local list below this gives one student per case: a1 is the same on both
    // sides, a2 is Berta in the cloud and Bertha here, a3 exists only here and a4 only in the
    // cloud.
    for (const auto& [id, nombres] :
         {std::pair{"a1", "Ana"}, std::pair{"a2", "Berta"}, std::pair{"a4", "Dora"}})
        server->putRow(QStringLiteral("alumnos"), cloudRow(id, nombres).replace("%3", userId.toUtf8()));
    store().setDocumentText(QStringLiteral("alumnos"), "[" + student("a1", "Ana") + "," +
                                                           student("a2", "Bertha") + "," +
                                                           student("a3", "Carla") + "]");
    // Puts the store in the state described above: the change log is emptied first and every
    // record is marked as pending afterwards. In the opposite order the new marks would be
    // forgotten too. The returned batch is empty because no document has to change.
    store().writeBuilt([this] {
        store().changeLog().forgetAll();
        store().changeLog().markEveryRecordPending();
        return WriteBatch();
    });

    const SyncReport report = await(sync().syncNow());
    ASSERT_TRUE(report.complete);
    // All three local students were pending, yet one is counted: a1 already matches the cloud and
    // a2 gives way to the cloud's version, which leaves a3.
    EXPECT_EQ(report.pushed, 1) << "only the student the cloud lacked goes up";
    EXPECT_TRUE(report.conflicts);
    QStringList local;
    for (const StoredRecord& record : store().records(QStringLiteral("alumnos")))
        local.append(QString::fromUtf8(record.json));
    const QByteArray cloud = await(client->selectAll(QStringLiteral("alumnos")));
    // Berta is not a part of Bertha, so a store that had kept its own version of a2 would fail on
    // that name.
    for (const char* name : {"Ana", "Berta", "Carla", "Dora"}) {
        EXPECT_TRUE(local.join(QString()).contains(QLatin1String(name))) << name;
        EXPECT_TRUE(cloud.contains(name)) << name;
    }
    EXPECT_FALSE(local.join(QString()).contains(QStringLiteral("Bertha")));
    const QList<RestorePoint> points = services->restorePoints.list();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.first().reason, RestorePointReason::SyncConflict);
    bool kept = false;
    // The key is compared first, and && then skips std::get for the other entries; an entry
    // holding another type of value would make std::get throw.
    for (const BackupEntry& entry : BackupService::readFile(points.first().filePath).entries)
        kept = kept || (entry.key == QStringLiteral("alumnos") &&
                        std::get<QByteArray>(entry.value).contains("Bertha"));
    EXPECT_TRUE(kept);
}

// Save a backup, add a school and send it, restore the backup (the school is gone here), send again,
// sign out and in: the school stays gone only when the restore was told to take it from the cloud too.
TEST_F(SyncServiceTest, ARestoreRemovesRecordsFromTheCloudOnlyWhenAsked) {
    storeTeacher();
    ASSERT_TRUE(await(sync().syncNow()).complete);
    // Serializing and parsing gives a copy that is independent of the store, so schools added
    // later are not in it. Its only school is c1.
    const BackupContents backup = BackupService::parse(BackupService::serialize(store()));
    // The order of the two rounds matters: the first leaves c2 in the cloud, and the second starts
    // from a store to which c2 has come back.
    for (const CloudRemovals removals : {CloudRemovals::StayInCloud, CloudRemovals::RemoveFromCloud}) {
        const bool removed = removals == CloudRemovals::RemoveFromCloud;
        SCOPED_TRACE(removed ? "removed from the cloud" : "left in the cloud");
        const QByteArray id = removed ? "c3" : "c2";
        store().write(WriteBatch().appendRecord(QStringLiteral("centros_trabajo"),
                                                R"({"id":")" + id +
                                                    R"(","nombre":"Telesecundaria 40","isDeleted":false})"));
        ASSERT_TRUE(await(sync().uploadLocalData()));

        // In the first round the backup lacks c2 alone, which makes 1. In the second it lacks the
        // returned c2 and the new c3, which makes 2.
        EXPECT_EQ(BackupService::recordsNotIn(store(), backup), removed ? 2 : 1)
            << "c2 came back after the first";
        // In both rounds the restore takes the new school out of this store. removals decides
        // whether the upload that follows also removes it from the cloud.
        services->restorePoints.restore(backup, removals);
        EXPECT_FALSE(store().documentText(QStringLiteral("centros_trabajo"))->contains("\"" + id + "\""));
        ASSERT_TRUE(await(sync().uploadLocalData()));
        // Emptying the store and syncing again means that the school found, or not found, in the
        // last check comes from the cloud and not from local leftovers.
        services->preferences.clearAllUserData();
        ASSERT_TRUE(await(sync().syncNow()).complete);
        // Left in the cloud, the school is back after the sync (c2, true); removed from it, the
        // school stays away (c3, false).
        EXPECT_EQ(store().documentText(QStringLiteral("centros_trabajo"))->contains("\"" + id + "\""),
                  !removed);
    }
}
