/*
 * Checks where the video catalogue is taken from: a recent cache, a download, an expired cache or
 * the built-in data, in that order of preference. The fixture joins a VideotecaService to a
 * temporary store and to a downloader that forwards to `answer`, which each test sets to succeed,
 * fail or be absent. Tests fill the cache at a chosen age, call get() with a fixed time, and then
 * look at the returned grades, the console lines, the download count and the store. Each test gets
 * its own fixture, but cases looped inside one test share the store and the counter.
 */
#include "VideotecaService.h"
#include "AwaitTask.h"
#include "BackendError.h"
#include "BuiltInCatalogue.h"
#include "IsoDate.h"
#include "LoggingService.h"
#include "ServicesTestSupport.h"
#include "SupabaseClient.h"
#include "TestFiles.h"
#include "TestServices.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

// Ages are measured from this fixed moment, passed to the service as the current time, so results
// do not depend on when the tests run.
const QDateTime kNow(QDate(2025, 10, 6), QTime(12, 0));
// Cache and download hold different grades, so the returned text alone tells which source was
// used.
const QByteArray kCached =
    R"([{"grade":"1er Grado","gradeId":1,"semana_inicio":[{"title":"cache","url":"https://x"}]}])";
const QByteArray kDownloaded = R"([{"grade":"2do Grado","gradeId":2},{"grade":"3er Grado"}])";

// Writes the grades back as compact JSON. QJsonObject keeps its keys sorted, so this can be
// compared with any text that went through normalised(), whatever its original key order.
QByteArray asText(const QList<QJsonObject>& grades) {
    QJsonArray array;
    for (const QJsonObject& grade : grades)
        array.append(grade);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
QByteArray normalised(const QByteArray& text) {
    return QJsonDocument::fromJson(text).toJson(QJsonDocument::Compact);
}

class VideotecaServiceTest : public ::testing::Test {
protected:
    KeyValueStore& store() { return temp.store(); }

    void storeCache(const QByteArray& text, const QDateTime& downloadedAt) {
        // Writes text and timestamp together, as the service needs both to judge the cache.
        store().write(
            WriteBatch()
                .setText(QString(VideotecaService::kCacheKey), text)
                .setString(QString(VideotecaService::kLastDownloadKey), formatIsoDateTime(downloadedAt)));
    }

    // A download that answers `text`, or fails when `text` is empty.
    void answerDownloads(QByteArray text) {
        // This lambda is a coroutine and reads `text` and `this` from the closure, not from its
        // own frame, so the closure must outlive the task. Keeping it in the member `answer`
        // ensures that as long as `answer` is not replaced during a download.
        answer = [this, text](QString bucket, QString path) -> QCoro::Task<QByteArray> {
            ++downloads;
            // EXPECT rather than ASSERT, because ASSERT expands to a plain return, which a
            // coroutine may not contain.
            EXPECT_EQ(bucket, QStringLiteral("videoteca"));
            EXPECT_EQ(path, QStringLiteral("videoteca_completa.json"));
            if (text.isEmpty())
                throw BackendError(QStringLiteral("sin red"));
            co_return text;
        };
    }

    QByteArray get(QDateTime now = kNow) { return asText(test::await(service.getVideotecaData(now))); }

    // Members are built in this order and later ones depend on earlier ones: the client needs the
    // temporary directory, the log needs the client, and the service needs store and log.
    test::TempStore temp;
    int downloads = 0;
    // What the backend's file storage answers; none: there is no backend to ask.
    VideotecaService::Downloader answer;
    std::unique_ptr<SupabaseClient> backend = test::TestServices::makeClient(temp.dir());
    LoggingService logging{*backend};
    // Looks up `answer` on each call, so a test can change it after the service is built. With
    // none set it throws at once instead of returning a task that fails, which covers both ways a
    // download can go wrong.
    VideotecaService service{temp.store(), logging, [this](QString bucket, QString path) {
                                 if (!answer)
                                     throw BackendError(
                                         QStringLiteral("el cliente del backend no está configurado"));
                                 return answer(std::move(bucket), std::move(path));
                             }};
};

TEST_F(VideotecaServiceTest, FreshCacheIsUsedWithoutDownload) {
    answerDownloads(kDownloaded);
    struct Case {
        qint64 ageSeconds;
        const char* line;
    };
    // 71 * 3600 + 3599 seconds is one second short of 72 hours and is shown as 71, the last age
    // still accepted. The negative age is a timestamp five hours after the current time, which
    // also counts as fresh.
    for (const Case& c :
         {Case{0, "(antigüedad: 0 horas)."}, Case{71 * 3600 + 3599, "(antigüedad: 71 horas)."},
          Case{-5 * 3600, "(antigüedad: -5 horas)."}}) {
        SCOPED_TRACE(c.ageSeconds);
        storeCache(kCached, kNow.addSecs(-c.ageSeconds));
        test::ConsoleCapture console;
        EXPECT_EQ(get(), normalised(kCached));
        EXPECT_TRUE(
            console.contains(QStringLiteral("Usando caché válida de videoteca ") + QString::fromUtf8(c.line)))
            << console.messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(downloads, 0);
}

TEST_F(VideotecaServiceTest, OldCacheIsReplacedByTheDownload) {
    answerDownloads(kDownloaded);
    // Exactly 72 hours is already too old, the other side of the limit tested above.
    for (qint64 ageHours : {72, 24 * 30}) {
        SCOPED_TRACE(ageHours);
        // Needed in each round, because the previous one left a fresh download in the store;
        // without it the second round would not download.
        storeCache(kCached, kNow.addSecs(-ageHours * 3600));
        EXPECT_EQ(get(), normalised(kDownloaded));
        EXPECT_EQ(store().text(QString(VideotecaService::kCacheKey)), kDownloaded);
        EXPECT_EQ(store().string(QString(VideotecaService::kLastDownloadKey)), formatIsoDateTime(kNow));
    }
    EXPECT_EQ(downloads, 2);
    EXPECT_TRUE(test::readFile(logging.currentLogFile())
                    .contains("[INFO] Videoteca descargada exitosamente desde Supabase Storage"));
}

TEST_F(VideotecaServiceTest, UnreadableTimestampCountsAsOld) {
    answerDownloads(kDownloaded);
    // Written by hand because storeCache can only store a well-formed date.
    store().write(WriteBatch()
                      .setText(QString(VideotecaService::kCacheKey), kCached)
                      .setString(QString(VideotecaService::kLastDownloadKey), QStringLiteral("ayer")));
    EXPECT_EQ(get(), normalised(kDownloaded));
    EXPECT_EQ(downloads, 1);
}

TEST_F(VideotecaServiceTest, FailedDownloadFallsBackToAnyCacheThenToTheBuiltIn) {
    const QByteArray builtIn = asText(BuiltInCatalogue::appData());
    struct Case {
        const char* name;
        bool clientStandIn; // false: no backend client at all
        std::optional<QByteArray> cache;
        qint64 ageHours;
        QByteArray expected;
        const char* lastLine;
    };
    // The last case has a cache one hour old that is an object, not an array: it is refused
    // despite its age, then refused again as the fallback, leaving the built-in data.
    const Case cases[] = {
        {"expired cache, network down", true, kCached, 500, normalised(kCached),
         "Usando caché expirada por falta de red."},
        {"expired cache, no client", false, kCached, 100, normalised(kCached),
         "Usando caché expirada por falta de red."},
        {"no cache, network down", true, std::nullopt, 0, builtIn,
         "Cargando Videoteca usando Fallback Local Estático (data)"},
        {"corrupt fresh cache, no client", false, QByteArray("{\"no\":1}"), 1, builtIn,
         "Cargando Videoteca usando Fallback Local Estático (data)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored, so that "no cache" really starts empty.
        store().write(WriteBatch().clearAll());
        if (c.cache)
            storeCache(*c.cache, kNow.addSecs(-c.ageHours * 3600));
        if (c.clientStandIn)
            answerDownloads({});
        else
            answer = nullptr;
        // Taken after the setup, so the comparison at the end shows that a failed download leaves
        // the old text and timestamp alone. An expired cache thus stays expired and the next call
        // tries again.
        const auto before = test::snapshot(store());
        test::ConsoleCapture console;
        EXPECT_EQ(get(), c.expected);
        EXPECT_EQ(console.messages().last(), QString::fromUtf8(c.lastLine));
        EXPECT_TRUE(console.contains(QStringLiteral("Error fetch videoteca Supabase: ")));
        EXPECT_TRUE(console.contains(QStringLiteral(". Intentando usar caché expirada/existente...")));
        EXPECT_EQ(test::snapshot(store()), before);
    }
    EXPECT_EQ(BuiltInCatalogue::appData().size(), 3);
}

TEST_F(VideotecaServiceTest, DownloadThatIsNotAnArrayOfObjectsIsNotStored) {
    // Valid JSON of the wrong shape is treated like text that is no JSON at all: the ten-day-old
    // cache is returned and stays in place.
    for (const QByteArray& bad :
         {QByteArray("{\"grade\":\"1er Grado\"}"), QByteArray("[1,2]"), QByteArray("<html>")}) {
        SCOPED_TRACE(bad.toStdString());
        answerDownloads(bad);
        storeCache(kCached, kNow.addDays(-10));
        const auto before = test::snapshot(store());
        EXPECT_EQ(get(), normalised(kCached));
        EXPECT_EQ(test::snapshot(store()), before);
    }
}

TEST_F(VideotecaServiceTest, ClearCacheForcesTheNextDownload) {
    answerDownloads(kDownloaded);
    // Age zero would normally be served without a download, so the download counted below can only
    // come from the clearing.
    storeCache(kCached, kNow);
    store().setBool(QStringLiteral("otra_clave"), true);
    {
        test::ConsoleCapture console;
        test::await(service.clearCache());
        EXPECT_TRUE(console.contains(QStringLiteral("Caché de la videoteca borrada exitosamente.")));
    }
    // Checked before get(), which writes both cache keys again. The unrelated key shows that
    // clearing removes just the service's own entries.
    EXPECT_EQ(store().keys(), QStringList{QStringLiteral("otra_clave")});
    EXPECT_EQ(get(), normalised(kDownloaded));
    EXPECT_EQ(downloads, 1);
}

TEST(VideotecaParse, AcceptsOnlyArraysOfObjects) {
    EXPECT_TRUE(VideotecaService::_parseData("[]").isEmpty());
    // An empty object is accepted as a grade: the parser checks the outer shape, not which members
    // are present.
    const QList<QJsonObject> grades =
        VideotecaService::_parseData(R"([{"grade":"1er Grado","x":[1,{"y":null}]},{}])");
    ASSERT_EQ(grades.size(), 2);
    EXPECT_EQ(grades[0].value(QLatin1String("grade")).toString(), QStringLiteral("1er Grado"));
    // One element that is not an object spoils the whole list, as in [{}, "x"], and a JSON string
    // that merely contains "[]" is not an array.
    for (const char* bad : {"", "{}", "[1]", "[{}, \"x\"]", "[{]", "null", "\"[]\""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(VideotecaService::_parseData(bad), VideotecaFormatError);
    }
}

} // namespace
} // namespace tavoru
