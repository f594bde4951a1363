/*
 * Checks that gatherRegisterInput collects, from the providers and preferences, the records and
 * headings for one group's register. SetUp fills a temporary store with records that belong in the
 * result beside others that must be left out: another group, a date outside the period, a deleted
 * trait, a second trimester. The tests then call gather and compare the ids that come back. The
 * providers are built before the store is filled, so those that are not reloaded by the gathering
 * have to be loaded afterwards.
 */
#include "RegisterInputGatherer.h"
#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "CentroTrabajoProvider.h"
#include "EvidenciaProvider.h"
#include "GrupoProvider.h"
#include "LocalAsistenciaRepository.h"
#include "LocalCalificacionRepository.h"
#include "LocalEvidenciaRepository.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "PreferencesService.h"
#include "RasgoEvaluacionProvider.h"
#include "TempStore.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

// Reduces records to their ids, in order, so one comparison shows missing, extra and misplaced
// records. The auto parameter lets it serve each record type that has id().
QStringList ids(const auto& records) {
    QStringList result;
    for (const auto& record : records)
        result.append(record.id());
    return result;
}

// One school, two groups with a student each, and for g1: marks inside and outside a period, an active
// and a deleted trait, evidences of two trimesters, a grade of each evidence.
class RegisterInputGathererTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore& store = temp.store();
        // There is a record for group g1 but none for g2, which exists just as the grupoId of
        // student a2. The last gathering of the sections test relies on that.
        store.write(
            WriteBatch()
                .setDocumentText(
                    QStringLiteral("centros_trabajo"),
                    R"([{"id":"c1","nombre":"Telesecundaria 12","clave":"23ETV0012X","sector":"3",)"
                    R"("zona":"7","comunidad":null,"isDeleted":false}])")
                .setDocumentText(QStringLiteral("grupos"),
                                 R"([{"id":"g1","centroTrabajoId":"c1","grado":"1","grupoLetra":"A",)"
                                 R"("cicloEscolar":"2025-2026","isDeleted":false}])")
                .setDocumentText(QStringLiteral("alumnos"),
                                 R"([{"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz",)"
                                 R"("apellidoMaterno":null,"nombres":"Ana","genero":"Femenino","edad":12,)"
                                 R"("observaciones":null,"curp":null,"isDeleted":false},)"
                                 R"({"id":"a2","grupoId":"g2","matricula":null,"apellidoPaterno":"Luz",)"
                                 R"("apellidoMaterno":null,"nombres":"Eva","genero":"Femenino","edad":12,)"
                                 R"("observaciones":null,"curp":null,"isDeleted":false}])"));
        const QString g1 = QStringLiteral("g1");
        const QString a1 = QStringLiteral("a1");
        // The period runs from 1 September to 28 November 2025, so m1 falls inside it and m2, on
        // 10 December, outside.
        LocalAsistenciaRepository(store).saveAsistencias(
            {Asistencia(QStringLiteral("m1"), g1, a1, QDate(2025, 9, 10), EstadoAsistencia::falta),
             Asistencia(QStringLiteral("m2"), g1, a1, QDate(2025, 12, 10), EstadoAsistencia::falta)});
        LocalRasgoEvaluacionRepository storedRasgos(store);
        const RasgoEvaluacion borrado(QStringLiteral("r2"), g1, QStringLiteral("Lenguajes"),
                                      QStringLiteral("Tareas"), 50);
        storedRasgos.saveRasgos({RasgoEvaluacion(QStringLiteral("r1"), g1, QStringLiteral("Lenguajes"),
                                                 QStringLiteral("Examen"), 50),
                                 borrado});
        // The trait is first saved and then deleted through the repository, so it is in the state
        // a real deletion leaves.
        storedRasgos.deleteRasgo(borrado);
        LocalEvidenciaRepository storedEvidencias(store);
        // Both evidences hang on the active trait r1 and share one date, so their trimester number
        // alone tells them apart.
        for (int trimestre : {1, 2})
            storedEvidencias.saveEvidencia(
                Evidencia(QStringLiteral("e%1").arg(trimestre), QStringLiteral("r1"), g1, trimestre,
                          QStringLiteral("Mapa"), {}, QDateTime(QDate(2025, 9, 15), QTime(9, 0))));
        LocalCalificacionRepository storedGrades(store);
        // k1 grades the evidence of trimester 1 and k2 that of trimester 2. A grade has no
        // trimester of its own here and is chosen through its evidence.
        storedGrades.saveCalificacion(Calificacion(QStringLiteral("k1"), QStringLiteral("e1"), a1, 9));
        storedGrades.saveCalificacion(Calificacion(QStringLiteral("k2"), QStringLiteral("e2"), a1, 7));
        PreferencesService(store).saveMaestroProfile(QStringLiteral("Rosa"), QStringLiteral("Pérez"),
                                                     QStringLiteral("femenino"));
        PreferencesService(store).saveEstadoMexico(QStringLiteral("Veracruz"));
        // Groups and schools are loaded after the writes, since these holders were constructed
        // while the store was still empty.
        grupos.loadAllGrupos();
        centros.loadCentros();
    }

    // Group name, trimester 1 and period are fixed; a test varies just the group id and the
    // choices. The name stays "1 A" even when g2 is asked for.
    XlsxRegisterInput gather(const QString& grupoId, const ExportChoices& choices) {
        return gatherRegisterInput(holders, grupoId, QStringLiteral("1 A"), 1, choices, period);
    }

    // Comes first because the members below are built from its store; holders comes after the
    // providers and preferences it is put together from.
    test::TempStore temp;
    PreferencesService preferences{temp.store()};
    AlumnoProvider alumnos{temp.store()};
    AsistenciaProvider asistencias{temp.store()};
    RasgoEvaluacionProvider rasgos{temp.store()};
    EvidenciaProvider evidencias{temp.store()};
    CalificacionProvider calificaciones{temp.store()};
    GrupoProvider grupos{temp.store()};
    CentroTrabajoProvider centros{temp.store()};
    CalendarioProvider calendario{temp.store()};
    RegisterHolders holders{alumnos, asistencias, rasgos,      evidencias, calificaciones,
                            grupos,  centros,     preferences, calendario};
    RegisterPeriod period{QDate(2025, 9, 1), QDate(2025, 11, 28)};
};

TEST_F(RegisterInputGathererTest, GathersTheGroupsRecordsOfThePeriodAndTrimester) {
    alumnos.loadAlumnos(QStringLiteral("g2")); // the holder holds another group: it is reloaded
    ExportChoices choices;
    // This and the summary level are set on purpose, to show that the choices reach the input.
    choices.formatoNombreAsistencias = NameFormat::tipoOracion;
    // setNivelDetalle gives back the changed choices, so the result has to be assigned.
    choices = setNivelDetalle(choices, NivelDetalle::resumido);
    const XlsxRegisterInput input = gather(QStringLiteral("g1"), choices);

    EXPECT_EQ(ids(input.alumnos), QStringList{QStringLiteral("a1")});
    EXPECT_EQ(ids(input.asistencias), QStringList{QStringLiteral("m1")});
    EXPECT_EQ(ids(input.rasgos), QStringList{QStringLiteral("r1")});
    EXPECT_EQ(ids(input.evidencias), QStringList{QStringLiteral("e1")});
    // k2 is left out because its evidence e2 belongs to trimester 2.
    EXPECT_EQ(ids(input.calificaciones), QStringList{QStringLiteral("k1")});
    EXPECT_EQ(input.formatoNombreAsistencias, NameFormat::tipoOracion);
    EXPECT_EQ(input.nivelDetalle, NivelDetalle::resumido);
    // The separate flag must agree with nivelDetalle.
    EXPECT_TRUE(input.resumido);
    EXPECT_EQ(input.trimestre, 1);
    EXPECT_EQ(input.grupoNombre, QStringLiteral("1 A"));
    EXPECT_EQ(input.cicloEscolar, QStringLiteral("2025-2026"));
    EXPECT_EQ(input.escuelaNombre, QStringLiteral("Telesecundaria 12"));
    EXPECT_EQ(input.escuelaClave, QStringLiteral("23ETV0012X"));
    EXPECT_EQ(input.escuelaZona, QStringLiteral("7"));
    EXPECT_EQ(input.escuelaSector, QStringLiteral("3"));
    EXPECT_EQ(input.docente, QStringLiteral("Rosa Pérez"));
    // The state saved in SetUp wins over the one the school's key would give; the last test covers
    // the other ways.
    EXPECT_EQ(input.estado, QStringLiteral("Veracruz"));
}

TEST_F(RegisterInputGathererTest, SectionsLeftOutReadNothingAndAnUnknownGroupHasNoSchool) {
    ExportChoices choices;
    // Attendance and evaluation are switched off one after the other, each call building on the
    // choices returned by the one before.
    for (RegisterSection section : {RegisterSection::asistencias, RegisterSection::evaluacion})
        choices = setSection(choices, section, false);
    const XlsxRegisterInput input = gather(QStringLiteral("g1"), choices);
    // The store does hold marks, traits, evidences and grades for g1, so empty lists here mean
    // that the sections were skipped.
    EXPECT_TRUE(input.asistencias.isEmpty());
    EXPECT_TRUE(input.rasgos.isEmpty());
    EXPECT_TRUE(input.evidencias.isEmpty());
    EXPECT_TRUE(input.calificaciones.isEmpty());
    EXPECT_FALSE(input.incluirEvaluacion);
    EXPECT_TRUE(input.incluirConcentrado) << "the concentrate stays chosen; the writer skips it";

    // With no record of g2 there is no way to its school or school year: the name becomes a
    // placeholder and the year stays empty, while the students are still found by their grupoId.
    const XlsxRegisterInput unknown = gather(QStringLiteral("g2"), choices);
    EXPECT_EQ(ids(unknown.alumnos), QStringList{QStringLiteral("a2")});
    EXPECT_EQ(unknown.escuelaNombre, QStringLiteral("ESCUELA POR DEFINIR"));
    EXPECT_TRUE(unknown.cicloEscolar.isEmpty());
}

TEST_F(RegisterInputGathererTest, TheHeadingsStateIsTheChosenOneElseTheOneTheSchoolsKeyNames) {
    // The saved state comes first, then the first two digits of the school's key: "09" gives
    // Ciudad de México and "31" Yucatán. "99" names no state, "TV-12" does not begin with digits
    // and the last case has no key, so these three end in the default, Quintana Roo.
    const struct {
        std::optional<QString> clave;
        std::optional<QString> elegido;
        QString estado;
    } cases[] = {
        {QStringLiteral("09DTV0001A"), QStringLiteral("Veracruz"), QStringLiteral("Veracruz")},
        {QStringLiteral("09DTV0001A"), std::nullopt, QStringLiteral("Ciudad de México")},
        {QStringLiteral("31ETV0004Z"), std::nullopt, QStringLiteral("Yucatán")},
        {QStringLiteral("99DTV0001A"), std::nullopt, QStringLiteral("Quintana Roo")},
        {QStringLiteral("TV-12"), std::nullopt, QStringLiteral("Quintana Roo")},
        {std::nullopt, std::nullopt, QStringLiteral("Quintana Roo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clave.value_or(QStringLiteral("(sin clave)")).toStdString());
        // Replaces school c1, to which g1 points, so that the next gathering sees this case's key.
        centros.updateCentro(CentroTrabajo(QStringLiteral("c1"), QStringLiteral("Telesecundaria 12"), c.clave,
                                           QStringLiteral("3"), QStringLiteral("7"), std::nullopt));
        // SetUp saved Veracruz, and so does the first case. Without the reset, a case with no
        // chosen state would read that one and never get to the key.
        preferences.resetAppPreferences();
        if (c.elegido)
            preferences.saveEstadoMexico(*c.elegido);
        EXPECT_EQ(gather(QStringLiteral("g1"), ExportChoices()).estado, c.estado);
    }
}

} // namespace
} // namespace tavoru
