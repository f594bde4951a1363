#include "LocalAlumnoRepository.h"
#include "LocalAsistenciaRepository.h"
#include "LocalCentroTrabajoRepository.h"
#include "LocalEvidenciaRepository.h"
#include "LocalGrupoRepository.h"
#include "LocalObservacionRepository.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "TempStore.h"

#include <gtest/gtest.h>

using namespace tavoru;

namespace {

Alumno alumno(const QString& id, const QString& grupoId, bool deleted = false) {
    return Alumno(id, grupoId, QStringLiteral("M-1"), QStringLiteral("Paz"), QStringLiteral("Ríos"),
                  QStringLiteral("Ana"), QStringLiteral("Femenino"), 12, QStringLiteral("nota"),
                  QStringLiteral("PARA120101MQRZSNA1"), deleted);
}

Asistencia marca(const QString& id, const QDate& fecha,
                 EstadoAsistencia estado = EstadoAsistencia::presente) {
    return Asistencia(id, QStringLiteral("g1"), QStringLiteral("a1"), fecha, estado);
}

ObservacionTrimestre nota(const QString& id, const QString& alumnoId, int trimestre, const QString& texto,
                          int minute = 0, bool deleted = false) {
    return ObservacionTrimestre(id, alumnoId, QStringLiteral("g1"), trimestre, texto,
                                QDateTime(QDate(2025, 11, 20), QTime(10, minute)), deleted);
}

QStringList ids(const auto& records) {
    QStringList result;
    for (const auto& record : records)
        result.append(record.id());
    return result;
}

} // namespace

TEST(AlumnoRepository, StoresExactDocumentAndDeletesPartially) {
    test::TempStore temp;
    LocalAlumnoRepository repo(temp.store());
    repo.addAlumno(alumno(QStringLiteral("a1"), QStringLiteral("g1")));
    repo.addAlumno(alumno(QStringLiteral("a2"), QStringLiteral("g2")));

    const quint64 before = temp.store().revision(QStringLiteral("alumnos"));
    repo.updateAlumno(alumno(QStringLiteral("nadie"), QStringLiteral("g1")));
    EXPECT_EQ(temp.store().revision(QStringLiteral("alumnos")), before) << "an unknown id writes nothing";

    repo.deleteAlumno(QStringLiteral("a1"));
    repo.deleteAlumno(QStringLiteral("a1")); // deleting twice rewrites the same entry
    EXPECT_EQ(
        *temp.store().documentText(QStringLiteral("alumnos")),
        QByteArray(
            R"([{"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz","apellidoMaterno":"Ríos",)"
            R"("nombres":"Ana","genero":"Femenino","edad":null,"observaciones":null,"curp":null,"isDeleted":true},)"
            R"({"id":"a2","grupoId":"g2","matricula":"M-1","apellidoPaterno":"Paz","apellidoMaterno":"Ríos",)"
            R"("nombres":"Ana","genero":"Femenino","edad":12,"observaciones":"nota",)"
            R"("curp":"PARA120101MQRZSNA1","isDeleted":false}])"));
    EXPECT_TRUE(repo.getAlumnos(QStringLiteral("g1")).isEmpty());

    // A group whose students are all deleted already is not written again.
    const quint64 afterDelete = temp.store().revision(QStringLiteral("alumnos"));
    repo.deleteAlumnosPorGrupo(QStringLiteral("g1"));
    EXPECT_EQ(temp.store().revision(QStringLiteral("alumnos")), afterDelete);
    repo.deleteAlumnosPorGrupo(QStringLiteral("g2"));
    EXPECT_TRUE(repo.getAlumnos(QStringLiteral("g2")).isEmpty());
    EXPECT_FALSE(temp.store().documentText(QStringLiteral("alumnos"))->contains("PARA120101MQRZSNA1"));
}

TEST(SchoolAndGroupRepositories, SoftDeleteKeepsEveryField) {
    test::TempStore temp;
    LocalCentroTrabajoRepository centros(temp.store());
    centros.addCentro(CentroTrabajo(QStringLiteral("c1"), QStringLiteral("Telesecundaria 12"),
                                    QStringLiteral("23ETV0012X"), QStringLiteral("3"), QStringLiteral("7"),
                                    QStringLiteral("Tulum"), false));
    centros.deleteCentro(QStringLiteral("c1"));
    EXPECT_TRUE(centros.getCentros().isEmpty());
    EXPECT_EQ(
        *temp.store().documentText(QStringLiteral("centros_trabajo")),
        QByteArray(R"([{"id":"c1","nombre":"Telesecundaria 12","clave":"23ETV0012X","sector":"3","zona":"7",)"
                   R"("comunidad":"Tulum","isDeleted":true}])"));

    LocalGrupoRepository grupos(temp.store());
    for (const char* id : {"g1", "g2"})
        grupos.addGrupo(Grupo(QString::fromLatin1(id), QStringLiteral("c1"), QStringLiteral("Primer grado"),
                              QStringLiteral("A"), QStringLiteral("2025-2026"), false));
    grupos.addGrupo(Grupo(QStringLiteral("g3"), QStringLiteral("c2"), QStringLiteral("Tercer grado"),
                          QStringLiteral("B"), QStringLiteral("2025-2026"), false));
    grupos.deleteGruposPorEscuela(QStringLiteral("c1"));
    EXPECT_EQ(ids(grupos.getAllGruposActive()), QStringList{QStringLiteral("g3")});
    EXPECT_TRUE(temp.store()
                    .documentText(QStringLiteral("grupos"))
                    ->contains(R"("grado":"Primer grado","grupoLetra":"A")"));
}

TEST(AsistenciaRepository, MergesByIdAndFiltersByCalendarDay) {
    test::TempStore temp;
    LocalAsistenciaRepository repo(temp.store());
    repo.saveAsistencias({marca(QStringLiteral("m1"), QDate(2025, 9, 1)),
                          marca(QStringLiteral("m2"), QDate(2025, 9, 30)),
                          marca(QStringLiteral("m3"), QDate(2025, 10, 1))});
    // Another month's marks: the stored ones stay, m1 is replaced in place, m4 is appended.
    repo.saveAsistencias({marca(QStringLiteral("m4"), QDate(2025, 8, 31)),
                          marca(QStringLiteral("m1"), QDate(2025, 9, 1), EstadoAsistencia::falta)});
    EXPECT_EQ(*temp.store().documentText(QStringLiteral("asistencias")),
              QByteArray(
                  R"([{"id":"m1","grupoId":"g1","alumnoId":"a1","fecha":"2025-09-01","estado":"falta"},)"
                  R"({"id":"m2","grupoId":"g1","alumnoId":"a1","fecha":"2025-09-30","estado":"presente"},)"
                  R"({"id":"m3","grupoId":"g1","alumnoId":"a1","fecha":"2025-10-01","estado":"presente"},)"
                  R"({"id":"m4","grupoId":"g1","alumnoId":"a1","fecha":"2025-08-31","estado":"presente"}])"));

    EXPECT_EQ(ids(repo.getAsistenciasPorGrupoMes(QStringLiteral("g1"), 2025, 9)),
              (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    EXPECT_EQ(
        ids(repo.getAsistenciasPorGrupoRango(QStringLiteral("g1"), QDateTime(QDate(2025, 9, 1), QTime(18, 0)),
                                             QDateTime(QDate(2025, 9, 30), QTime(0, 0)))),
        (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    EXPECT_TRUE(repo.getAsistenciasPorGrupoMes(QStringLiteral("otro"), 2025, 9).isEmpty());
}

TEST(EvidenciaRepository, DeleteStoresTheGivenValueMarkedDeleted) {
    test::TempStore temp;
    LocalEvidenciaRepository repo(temp.store());
    const Evidencia original(QStringLiteral("e1"), QStringLiteral("r1"), QStringLiteral("g1"), 2,
                             QStringLiteral("Mapa"), {}, QDateTime(QDate(2025, 12, 15), QTime(9, 0)));
    repo.saveEvidencia(original);
    repo.deleteEvidencia(original.copyWith(QStringLiteral("Mapa mental")));
    EXPECT_TRUE(repo.getEvidenciasPorGrupoTrimestre(QStringLiteral("g1"), 2).isEmpty());
    EXPECT_TRUE(
        temp.store().documentText(QStringLiteral("evidencias_data"))->contains(R"("nombre":"Mapa mental")"));
}

TEST(RasgoRepository, OneDocumentPerGroupAndEmptySaveKeepsIt) {
    test::TempStore temp;
    LocalRasgoEvaluacionRepository repo(temp.store());
    const RasgoEvaluacion rasgo(QStringLiteral("r1"), QStringLiteral("g1"), QStringLiteral("Lenguajes"),
                                QStringLiteral("Examen"), 50);
    repo.saveRasgo(rasgo);
    repo.saveRasgos({});
    EXPECT_EQ(repo.getRasgos(QStringLiteral("g1")).size(), 1);
    EXPECT_TRUE(repo.getRasgos(QStringLiteral("g2")).isEmpty());

    repo.deleteRasgo(rasgo);
    const auto stored = repo.getRasgos(QStringLiteral("g1"));
    ASSERT_EQ(stored.size(), 1) << "a deleted trait stays in the document";
    EXPECT_TRUE(stored.first().deletedAt().has_value());
}

TEST(ObservacionRepository, OneNotePerStudentAndTrimester) {
    test::TempStore temp;
    LocalObservacionRepository repo(temp.store());
    const QString g1 = QStringLiteral("g1"), a1 = QStringLiteral("a1"), a2 = QStringLiteral("a2");
    ASSERT_TRUE(repo.saveObservacion(nota(QStringLiteral("o1"), a1, 1, QStringLiteral("Lee con fluidez"))));
    ASSERT_TRUE(repo.saveObservacion(nota(QStringLiteral("o2"), a1, 2, QStringLiteral("Segundo"))));
    ASSERT_TRUE(repo.saveObservacion(nota(QStringLiteral("o3"), a2, 1, QStringLiteral("Otro alumno"))));
    // A new note for a1 in trimester 1, made with a fresh id, is an edit of the stored one.
    ASSERT_TRUE(repo.saveObservacion(nota(QStringLiteral("o9"), a1, 1, QStringLiteral("Mejoró"), 5)));
    EXPECT_EQ(*temp.store().documentText(QStringLiteral("observaciones_trimestre")),
              QByteArray(R"([{"id":"o1","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"Mejoró",)"
                         R"("fechaModificacion":"2025-11-20T10:05:00.000","isDeleted":false},)"
                         R"({"id":"o2","alumnoId":"a1","grupoId":"g1","trimestre":2,"texto":"Segundo",)"
                         R"("fechaModificacion":"2025-11-20T10:00:00.000","isDeleted":false},)"
                         R"({"id":"o3","alumnoId":"a2","grupoId":"g1","trimestre":1,"texto":"Otro alumno",)"
                         R"("fechaModificacion":"2025-11-20T10:00:00.000","isDeleted":false}])"));
    ASSERT_TRUE(repo.getObservacion(g1, a1, 1).has_value());
    EXPECT_EQ(repo.getObservacion(g1, a1, 1)->texto(), QStringLiteral("Mejoró"));
    EXPECT_EQ(repo.getObservacion(g1, a2, 1)->id(), QStringLiteral("o3"));
    EXPECT_FALSE(repo.getObservacion(g1, a2, 3).has_value());
    EXPECT_FALSE(repo.getObservacion(QStringLiteral("g2"), a1, 1).has_value());

    ASSERT_TRUE(repo.saveObservacion(nota(QStringLiteral("o1"), a1, 2, QStringLiteral("x"), 6, true)));
    EXPECT_FALSE(repo.getObservacion(g1, a1, 2).has_value()) << "a deleted note is not shown";
}

TEST(ObservacionRepository, RefusesATooLongNoteAndWritesNothing) {
    test::TempStore temp;
    LocalObservacionRepository repo(temp.store());
    const QString a1 = QStringLiteral("a1");
    ASSERT_TRUE(repo.saveObservacion(nota(QStringLiteral("o1"), a1, 1, QString(500, QLatin1Char('a')))));
    const auto before = temp.store().documentText(QStringLiteral("observaciones_trimestre"));
    EXPECT_FALSE(repo.saveObservacion(nota(QStringLiteral("o1"), a1, 1, QString(501, QLatin1Char('b')))));
    EXPECT_FALSE(repo.saveObservacion(nota(QStringLiteral("o4"), a1, 4, QStringLiteral("trimestre 4"))));
    EXPECT_EQ(temp.store().documentText(QStringLiteral("observaciones_trimestre")), before);

    // A longer note that came in a file is read as it is.
    const QByteArray longNote = R"([{"id":"o7","alumnoId":"a7","grupoId":"g1","trimestre":3,"texto":")" +
                                QByteArray(600, 'c') + R"(","fechaModificacion":"2025-11-20T10:00:00"}])";
    temp.store().setDocumentText(QStringLiteral("observaciones_trimestre"), longNote);
    const auto read = repo.getObservacion(QStringLiteral("g1"), QStringLiteral("a7"), 3);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->texto().size(), 600);
}

// Two computers each wrote a first note for the same student and trimester; both came down in a sync.
TEST(ObservacionRepository, TwinNotesShowTheLatestAndCollapseOnSave) {
    test::TempStore temp;
    temp.store().setDocumentText(
        QStringLiteral("observaciones_trimestre"),
        R"([{"id":"x1","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"tarde",)"
        R"("fechaModificacion":"2025-11-20T12:00:00.000","isDeleted":false},)"
        R"({"id":"x2","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"temprano",)"
        R"("fechaModificacion":"2025-11-20T09:00:00.000","isDeleted":false}])");
    LocalObservacionRepository repo(temp.store());
    EXPECT_EQ(repo.getObservacion(QStringLiteral("g1"), QStringLiteral("a1"), 1)->id(), QStringLiteral("x1"));

    ASSERT_TRUE(
        repo.saveObservacion(nota(QStringLiteral("n"), QStringLiteral("a1"), 1, QStringLiteral("uno"))));
    EXPECT_EQ(*temp.store().documentText(QStringLiteral("observaciones_trimestre")),
              QByteArray(R"([{"id":"x1","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"uno",)"
                         R"("fechaModificacion":"2025-11-20T10:00:00.000","isDeleted":false},)"
                         R"({"id":"x2","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"temprano",)"
                         R"("fechaModificacion":"2025-11-20T10:00:00.000","isDeleted":true}])"));
}

TEST(ObservacionRepository, NotesOfATrimesterByStudent) {
    test::TempStore temp;
    // a1 has twin notes from two computers in trimester 1; a3's note was cleared; g2 is another group.
    temp.store().setDocumentText(
        QStringLiteral("observaciones_trimestre"),
        R"([{"id":"x1","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"temprano",)"
        R"("fechaModificacion":"2025-11-20T09:00:00.000","isDeleted":false},)"
        R"({"id":"x2","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"tarde",)"
        R"("fechaModificacion":"2025-11-20T12:00:00.000","isDeleted":false},)"
        R"({"id":"x3","alumnoId":"a1","grupoId":"g1","trimestre":2,"texto":"segundo",)"
        R"("fechaModificacion":"2025-11-20T09:00:00.000","isDeleted":false},)"
        R"({"id":"x4","alumnoId":"a2","grupoId":"g1","trimestre":1,"texto":"otra",)"
        R"("fechaModificacion":"2025-11-20T09:00:00.000","isDeleted":false},)"
        R"({"id":"x5","alumnoId":"a3","grupoId":"g1","trimestre":1,"texto":"borrada",)"
        R"("fechaModificacion":"2025-11-20T09:00:00.000","isDeleted":true},)"
        R"({"id":"x6","alumnoId":"a4","grupoId":"g2","trimestre":1,"texto":"ajena",)"
        R"("fechaModificacion":"2025-11-20T09:00:00.000","isDeleted":false}])");
    LocalObservacionRepository repo(temp.store());
    const auto notas = repo.getObservacionesDelTrimestre(QStringLiteral("g1"), 1);
    QStringList shown;
    for (auto it = notas.cbegin(); it != notas.cend(); ++it)
        shown.append(it.key() + QLatin1Char('=') + it->id());
    shown.sort();
    EXPECT_EQ(shown, QStringList({"a1=x2", "a2=x4"}));
    // Each student's note is the one a single read shows.
    EXPECT_EQ(repo.getObservacion(QStringLiteral("g1"), QStringLiteral("a1"), 1)->id(), QStringLiteral("x2"));
    EXPECT_TRUE(repo.getObservacionesDelTrimestre(QStringLiteral("g1"), 3).isEmpty());
}

TEST(RepositoryReads, SeeWritesOfAnotherConnection) {
    test::TempStore temp;
    LocalAlumnoRepository repo(temp.store());
    repo.addAlumno(alumno(QStringLiteral("a1"), QStringLiteral("g1")));
    ASSERT_EQ(repo.getAlumnos(QStringLiteral("g1")).size(), 1);

    KeyValueStore other(temp.storePath());
    other.setDocumentText(QStringLiteral("alumnos"), "[]");
    EXPECT_TRUE(repo.getAlumnos(QStringLiteral("g1")).isEmpty())
        << "a parsed document must not outlive its text";
}
