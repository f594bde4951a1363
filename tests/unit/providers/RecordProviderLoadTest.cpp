// What every holder's load shows its observers: busy, then done; and a load whose document cannot
// be read reaches the caller without leaving the holder busy.
#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "CalificacionProvider.h"
#include "CentroTrabajoProvider.h"
#include "EvidenciaProvider.h"
#include "GrupoProvider.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "ProviderTestSupport.h"
#include "RasgoEvaluacionProvider.h"
#include "RecordFormatError.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace tavoru;
using namespace tavoru::test;

namespace {

struct Load {
    const char* name;
    std::function<std::unique_ptr<RecordProvider>()> make;
    std::function<void(RecordProvider&)> load;
};

template <typename P> std::function<std::unique_ptr<RecordProvider>()> maker() {
    return [] { return std::make_unique<P>(test::TempStore::current()); };
}

template <typename P> std::function<void(RecordProvider&)> loader(std::function<void(P&)> load) {
    return [load](RecordProvider& provider) { load(static_cast<P&>(provider)); };
}

const QString g = QStringLiteral("g1");

QList<Load> loads() {
    return {
        {"alumnos", maker<AlumnoProvider>(), loader<AlumnoProvider>([](auto& p) { p.loadAlumnos(g); })},
        {"centros", maker<CentroTrabajoProvider>(),
         loader<CentroTrabajoProvider>([](auto& p) { p.loadCentros(); })},
        {"grupos", maker<GrupoProvider>(),
         loader<GrupoProvider>([](auto& p) { p.loadGrupos(QStringLiteral("c1")); })},
        {"todos los grupos", maker<GrupoProvider>(),
         loader<GrupoProvider>([](auto& p) { p.loadAllGrupos(); })},
        {"asistencias", maker<AsistenciaProvider>(),
         loader<AsistenciaProvider>([](auto& p) { p.loadAsistencias(g, 2025, 9); })},
        {"rasgos", maker<RasgoEvaluacionProvider>(),
         loader<RasgoEvaluacionProvider>([](auto& p) { p.loadRasgos(g); })},
        {"evidencias", maker<EvidenciaProvider>(),
         loader<EvidenciaProvider>([](auto& p) { p.loadEvidencias(g, 1); })},
        {"calificaciones", maker<CalificacionProvider>(),
         loader<CalificacionProvider>([](auto& p) { p.loadCalificaciones({QStringLiteral("e1")}); })},
    };
}

TEST(RecordProviderLoadTest, EveryLoadNotifiesBusyThenDone) {
    for (const Load& load : loads()) {
        SCOPED_TRACE(load.name);
        TempStore temp;
        const auto provider = load.make();
        EXPECT_FALSE(provider->isLoading());
        BusyLog log(*provider);
        load.load(*provider);
        EXPECT_EQ(log.seen(), (QList<bool>{true, false}));
        EXPECT_FALSE(provider->isLoading());
    }
}

TEST(RecordProviderLoadTest, UnreadableDocumentFailsTheLoadAndClearsBusy) {
    const struct {
        const char* load;
        QString key;
    } cases[] = {
        {"evidencias", QStringLiteral("evidencias_data")},
        {"calificaciones", QStringLiteral("calificaciones_data")},
        {"rasgos", recordkinds::rasgos().documentKey(g)},
    };
    const QList<Load> all = loads();
    for (const auto& c : cases) {
        for (const QByteArray& text : {QByteArray("no es json"), QByteArray()}) {
            SCOPED_TRACE(std::string(c.load) + " with '" + text.toStdString() + "'");
            TempStore temp;
            storeText(c.key, text);
            const Load& load = *std::find_if(
                all.begin(), all.end(), [&](const Load& l) { return std::string_view(l.name) == c.load; });
            const auto provider = load.make();
            BusyLog log(*provider);

            EXPECT_THROW(load.load(*provider), RecordFormatError);

            EXPECT_FALSE(provider->isLoading());
            EXPECT_EQ(log.seen(), (QList<bool>{true, false}));
            // Nothing was written over the unreadable text (traits of a failed load get no defaults).
            EXPECT_EQ(storedText(c.key), text);
        }
    }
}

} // namespace
