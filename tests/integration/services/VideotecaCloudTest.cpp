// The video catalogue read from a real local backend's storage through the shared client.
#include "AwaitTask.h"
#include "BuiltInCatalogue.h"
#include "KeyValueStore.h"
#include "LocalBackendProcess.h"
#include "LoggingService.h"
#include "SupabaseClient.h"
#include "TestServices.h"
#include "VideotecaService.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavoru;
using test::await;

namespace {

const QDateTime kNow(QDate(2025, 10, 6), QTime(12, 0));
const QByteArray kCloud =
    R"([{"grade":"1er Grado","gradeId":1,"semana_inicio":[{"title":"Nube","url":"https://videos.example/1"}]}])";

QByteArray asText(const QList<QJsonObject>& grades) {
    QJsonArray array;
    for (const QJsonObject& grade : grades)
        array.append(grade);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

class VideotecaCloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue bucket is readable by signed-in teachers only.
        await(services.backend->signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
    }

    void publish(const QByteArray& catalogue) {
        server.putObject(QString(VideotecaService::kBucket), QString(VideotecaService::kObject), catalogue);
    }
    QByteArray catalogue(const QDateTime& now) {
        return asText(await(services->videoteca.getVideotecaData(now)));
    }
    std::optional<QByteArray> cached() { return services.store().text(QString(VideotecaService::kCacheKey)); }

    test::LocalBackendProcess server;
    test::TestServices services{[this](SupabaseClient::Options& options) {
        options.url = QUrl(server.url());
        options.anonKey = server.anonKey();
    }};
};

} // namespace

TEST_F(VideotecaCloudTest, CloudCatalogueIsCachedAndABadOneFallsBack) {
    const QByteArray cloudText = QJsonDocument::fromJson(kCloud).toJson(QJsonDocument::Compact);
    publish(kCloud);
    EXPECT_EQ(catalogue(kNow), cloudText);
    EXPECT_EQ(cached(), kCloud) << "kept exactly as downloaded";

    // A damaged object in the cloud: the fresh cache answers, then the stale one, and it is never replaced.
    publish(R"([{"grade":"1er Grado","semana_inicio":)");
    EXPECT_EQ(catalogue(kNow.addDays(1)), cloudText);
    EXPECT_EQ(catalogue(kNow.addDays(4)), cloudText);
    EXPECT_EQ(cached(), kCloud);

    // With no copy at all, the built-in catalogue.
    await(services->videoteca.clearCache());
    EXPECT_EQ(catalogue(kNow.addDays(5)), asText(BuiltInCatalogue::appData()));
    EXPECT_FALSE(cached());
}
