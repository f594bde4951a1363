/*
 * Pins down the stored JSON form of the record types and how strictly it is read. The two tables
 * send JSON text through test::read<T>() and toJson(), wrapped as a Rewrite so that one table can
 * mix record types, and either compare the bytes that come out or expect RecordFormatError. Other
 * tests look at the typed values behind the accessors, or read an array of records with
 * parseRecordArray(). PerfilMaestro is handled apart: it goes through fromRow() and toRow() on a
 * QJsonObject and is more lenient about missing and mistyped values.
 */
#include "Alumno.h"
#include "Asistencia.h"
#include "Calificacion.h"
#include "CentroTrabajo.h"
#include "Evidencia.h"
#include "Grupo.h"
#include "ObservacionTrimestre.h"
#include "PerfilMaestro.h"
#include "RasgoEvaluacion.h"

#include "ModelTestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace tavoru;

namespace {

using Rewrite = std::function<QByteArray(const QByteArray&)>;

// Hides T behind a plain bytes-to-bytes function. The lambda captures nothing, so the result can
// be copied freely into table rows. A read failure leaves it as an exception, which the rejection
// test relies on.
template <typename T> Rewrite rewriteAs() {
    return [](const QByteArray& json) { return test::read<T>(json).toJson(); };
}

struct WriteCase {
    const char* what;
    Rewrite rewrite;
    QByteArray input;
    QByteArray expected{}; // empty: the input is already in stored form and comes back unchanged
};

} // namespace

// The comparison is by bytes, so key order, spacing and number format count. Absent optionals come
// back as null, and an absent or null isDeleted as false. The evidence row with a bare date gives
// its keys in reverse and gets them back in the fixed order. A grade of 9 is written as 9.0.
TEST(RecordJson, WritesEveryKeyInTableOrder) {
    // Time stamps gain milliseconds. One with an offset is turned into UTC, so 09:05:09-05:00
    // becomes 14:05:09.000Z, while one without a zone stays without a suffix. Attendance keeps
    // just the date, dropping 18:45:10.250, and an unknown or non-text estado becomes presente
    // instead of failing.
    const WriteCase cases[] = {
        {"school", rewriteAs<CentroTrabajo>(),
         R"({"id":"c1","nombre":"Telesecundaria \"Benito Juárez\"","clave":"23ETV0015K","sector":null,)"
         R"("zona":"004","comunidad":null,"isDeleted":false})"},
        {"school without isDeleted or optionals", rewriteAs<CentroTrabajo>(), R"({"nombre":"Esc","id":"c2"})",
         R"({"id":"c2","nombre":"Esc","clave":null,"sector":null,"zona":null,"comunidad":null,"isDeleted":false})"},
        {"school with null isDeleted", rewriteAs<CentroTrabajo>(),
         R"({"id":"c3","nombre":"Esc","isDeleted":null})",
         R"({"id":"c3","nombre":"Esc","clave":null,"sector":null,"zona":null,"comunidad":null,"isDeleted":false})"},
        {"group", rewriteAs<Grupo>(),
         R"({"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A",)"
         R"("cicloEscolar":"2025-2026","isDeleted":true})"},
        {"student with every optional null", rewriteAs<Alumno>(),
         R"({"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Pérez","apellidoMaterno":null,)"
         R"("nombres":"Ana","genero":"Femenino","edad":null,"observaciones":null,"curp":null,"isDeleted":false})"},
        {"student with every field", rewriteAs<Alumno>(),
         R"({"id":"a2","grupoId":"g1","matricula":"M-07","apellidoPaterno":"Cruz","apellidoMaterno":"Uc",)"
         R"("nombres":"Luis","genero":"Masculino","edad":13,"observaciones":"Asma","curp":"CUUL120304HQRRCS09",)"
         R"("isDeleted":true})"},
        {"attendance", rewriteAs<Asistencia>(),
         R"({"id":"s1","grupoId":"g1","alumnoId":"a1","fecha":"2025-03-05","estado":"justificado"})"},
        {"attendance with a time of day", rewriteAs<Asistencia>(),
         R"({"id":"s2","grupoId":"g1","alumnoId":"a1","fecha":"2025-03-05T18:45:10.250","estado":"falta"})",
         R"({"id":"s2","grupoId":"g1","alumnoId":"a1","fecha":"2025-03-05","estado":"falta"})"},
        {"attendance with an unknown state", rewriteAs<Asistencia>(),
         R"({"id":"s3","grupoId":"g1","alumnoId":"a1","fecha":"2025-03-05","estado":"ausente"})",
         R"({"id":"s3","grupoId":"g1","alumnoId":"a1","fecha":"2025-03-05","estado":"presente"})"},
        {"attendance with a non-text state", rewriteAs<Asistencia>(),
         R"({"id":"s4","grupoId":"g1","alumnoId":"a1","fecha":"2025-03-05","estado":2})",
         R"({"id":"s4","grupoId":"g1","alumnoId":"a1","fecha":"2025-03-05","estado":"presente"})"},
        {"trimester note", rewriteAs<ObservacionTrimestre>(),
         R"({"id":"o1","alumnoId":"a1","grupoId":"g1","trimestre":2,"texto":"Participa con \"entusiasmo\"",)"
         R"("fechaModificacion":"2025-11-20T10:15:00.000","isDeleted":false})"},
        {"trimester note without isDeleted, stamped in UTC", rewriteAs<ObservacionTrimestre>(),
         R"({"id":"o2","alumnoId":"a1","grupoId":"g1","trimestre":3,"texto":"",)"
         R"("fechaModificacion":"2026-03-02T18:00:00Z"})",
         R"({"id":"o2","alumnoId":"a1","grupoId":"g1","trimestre":3,"texto":"",)"
         R"("fechaModificacion":"2026-03-02T18:00:00.000Z","isDeleted":false})"},
        {"trait not deleted", rewriteAs<RasgoEvaluacion>(),
         R"({"id":"r1","grupoId":"g1","campoFormativo":"Lenguajes","nombre":"Proyectos y Tareas",)"
         R"("porcentaje":50,"deletedAt":null})"},
        {"trait deleted in UTC", rewriteAs<RasgoEvaluacion>(),
         R"({"id":"r2","grupoId":"g1","campoFormativo":"Inglés","nombre":"Examen","porcentaje":40,)"
         R"("deletedAt":"2025-10-01T14:05:09.120Z"})"},
        {"trait deleted with an offset", rewriteAs<RasgoEvaluacion>(),
         R"({"id":"r3","grupoId":"g1","campoFormativo":"Inglés","nombre":"Examen","porcentaje":40,)"
         R"("deletedAt":"2025-10-01T09:05:09-05:00"})",
         R"({"id":"r3","grupoId":"g1","campoFormativo":"Inglés","nombre":"Examen","porcentaje":40,)"
         R"("deletedAt":"2025-10-01T14:05:09.000Z"})"},
        {"evidence", rewriteAs<Evidencia>(),
         R"({"id":"e1","rasgoId":"r1","grupoId":"g1","trimestre":2,"nombre":"Maqueta","descripcion":null,)"
         R"("fechaCreacion":"2025-09-01T08:30:00.000","isDeleted":false})"},
        {"evidence created on a bare date", rewriteAs<Evidencia>(),
         R"({"isDeleted":true,"fechaCreacion":"2025-09-01","descripcion":"Por equipos","nombre":"Maqueta",)"
         R"("trimestre":1,"grupoId":"g1","rasgoId":"r1","id":"e2"})",
         R"({"id":"e2","rasgoId":"r1","grupoId":"g1","trimestre":1,"nombre":"Maqueta",)"
         R"("descripcion":"Por equipos","fechaCreacion":"2025-09-01T00:00:00.000","isDeleted":true})"},
        {"grade", rewriteAs<Calificacion>(),
         R"({"id":"k1","evidenciaId":"e1","alumnoId":"a1","valor":8.5,"observacion":"Entregó tarde"})"},
        {"grade stored as an integer", rewriteAs<Calificacion>(),
         R"({"id":"k2","evidenciaId":"e1","alumnoId":"a1","valor":9})",
         R"({"id":"k2","evidenciaId":"e1","alumnoId":"a1","valor":9.0,"observacion":null})"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A row whose text changes on the way has to spell out expected; if it is left out, the
        // row is held to its own input and fails.
        EXPECT_EQ(c.rewrite(c.input), c.expected.isEmpty() ? c.input : c.expected);
    }
}

// Complements the byte comparison by checking what callers get from the accessors, including the
// defaults for keys that are left out.
TEST(RecordJson, ReadsTypedValues) {
    // The JSON holds the integer 9, which has to be accepted for a floating-point field.
    const auto grade = test::read<Calificacion>(R"({"id":"k","evidenciaId":"e","alumnoId":"a","valor":9})");
    EXPECT_EQ(grade.valor(), 9.0);
    EXPECT_FALSE(grade.observacion().has_value());

    // One second before midnight: the date must be taken as written, neither rounded up nor moved
    // to 6 March.
    const auto mark = test::read<Asistencia>(
        R"({"id":"s","grupoId":"g","alumnoId":"a","fecha":"2025-03-05T23:59:59","estado":"retardo"})");
    EXPECT_EQ(mark.fecha(), QDate(2025, 3, 5));
    EXPECT_EQ(mark.estado(), EstadoAsistencia::retardo);
    // A missing estado counts as presente, the same result as an unknown one in the table above.
    EXPECT_EQ(
        test::read<Asistencia>(R"({"id":"s","grupoId":"g","alumnoId":"a","fecha":"2025-03-05"})").estado(),
        EstadoAsistencia::presente);

    // matricula is absent and isDeleted is null. Both must read without an error, as unset and as
    // false.
    const auto student =
        test::read<Alumno>(R"({"id":"a","grupoId":"g","apellidoPaterno":"Cruz","nombres":"Luis",)"
                           R"("genero":"Masculino","edad":13,"isDeleted":null})");
    EXPECT_EQ(student.edad(), 13);
    EXPECT_FALSE(student.matricula().has_value());
    EXPECT_FALSE(student.isDeleted());

    const auto trait = test::read<RasgoEvaluacion>(
        R"({"id":"r","grupoId":"g","campoFormativo":"Lenguajes",)"
        R"("nombre":"Examen","porcentaje":50,"deletedAt":"2025-10-01T14:05:09Z"})");
    // ASSERT ends the test here if there is no value, because the next lines dereference the
    // optional.
    ASSERT_TRUE(trait.deletedAt().has_value());
    // Two QDateTime values are equal when they denote the same instant, so the comparison below
    // would also pass for a matching local time. The time spec is checked by itself because it
    // shows in the stored text: a UTC stamp is written with a Z and a zoneless one without.
    EXPECT_EQ(trait.deletedAt()->timeSpec(), Qt::UTC);
    EXPECT_EQ(*trait.deletedAt(), QDateTime(QDate(2025, 10, 1), QTime(14, 5, 9), Qt::UTC));
    // A trait has no isDeleted key in its stored form; having a deletedAt value is what marks it
    // as deleted.
    EXPECT_TRUE(trait.isDeleted());
}

// The rows are of three kinds: a required key that is absent or null, a value of the wrong JSON
// type, and a value of the right type outside its range or format. Optional keys may be absent or
// null, but a wrong type in one still fails, as with a numeric clave or a list in curp. A missing
// estado or isDeleted has a default, so rows that leave these out still fail for the reason in
// their label.
TEST(RecordJson, RejectsMalformedRequiredFields) {
    const Rewrite centro = rewriteAs<CentroTrabajo>(), grupo = rewriteAs<Grupo>(),
                  alumno = rewriteAs<Alumno>(), asistencia = rewriteAs<Asistencia>(),
                  rasgo = rewriteAs<RasgoEvaluacion>(), evidencia = rewriteAs<Evidencia>(),
                  calificacion = rewriteAs<Calificacion>(), nota = rewriteAs<ObservacionTrimestre>();
    // Some rows sit at a numeric limit. 3000000000 exceeds the largest 32-bit int, 2147483647, and
    // must be refused instead of wrapping round; 13.5 and 50.5 are refused instead of being
    // rounded; trimestre 0 and 4 lie on either side of the range 1 to 3.
    const struct {
        const char* what;
        Rewrite read;
        QByteArray json;
    } cases[] = {
        {"school without id", centro, R"({"nombre":"Esc"})"},
        {"school with null nombre", centro, R"({"id":"c","nombre":null})"},
        {"school with numeric id", centro, R"({"id":7,"nombre":"Esc"})"},
        {"school with numeric clave", centro, R"({"id":"c","nombre":"Esc","clave":15})"},
        {"school with text isDeleted", centro, R"({"id":"c","nombre":"Esc","isDeleted":"true"})"},
        {"group without grupoLetra", grupo,
         R"({"id":"g","centroTrabajoId":"c","grado":"1","cicloEscolar":"x"})"},
        {"student without genero", alumno, R"({"id":"a","grupoId":"g","apellidoPaterno":"P","nombres":"N"})"},
        {"student with text edad", alumno,
         R"({"id":"a","grupoId":"g","apellidoPaterno":"P","nombres":"N","genero":"F","edad":"13"})"},
        {"student with fractional edad", alumno,
         R"({"id":"a","grupoId":"g","apellidoPaterno":"P","nombres":"N","genero":"F","edad":13.5})"},
        {"student with edad beyond int", alumno,
         R"({"id":"a","grupoId":"g","apellidoPaterno":"P","nombres":"N","genero":"F","edad":3000000000})"},
        {"student with list curp", alumno,
         R"({"id":"a","grupoId":"g","apellidoPaterno":"P","nombres":"N","genero":"F","curp":[]})"},
        {"attendance without fecha", asistencia, R"({"id":"s","grupoId":"g","alumnoId":"a"})"},
        {"attendance with a non-ISO fecha", asistencia,
         R"({"id":"s","grupoId":"g","alumnoId":"a","fecha":"05/03/2025"})"},
        {"attendance with null alumnoId", asistencia,
         R"({"id":"s","grupoId":"g","alumnoId":null,"fecha":"2025-03-05"})"},
        {"trait with text porcentaje", rasgo,
         R"({"id":"r","grupoId":"g","campoFormativo":"L","nombre":"N","porcentaje":"50"})"},
        {"trait with fractional porcentaje", rasgo,
         R"({"id":"r","grupoId":"g","campoFormativo":"L","nombre":"N","porcentaje":50.5})"},
        {"trait with an unreadable deletedAt", rasgo,
         R"({"id":"r","grupoId":"g","campoFormativo":"L","nombre":"N","porcentaje":50,"deletedAt":"ayer"})"},
        {"evidence without trimestre", evidencia,
         R"({"id":"e","rasgoId":"r","grupoId":"g","nombre":"N","fechaCreacion":"2025-09-01"})"},
        {"evidence without fechaCreacion", evidencia,
         R"({"id":"e","rasgoId":"r","grupoId":"g","trimestre":1,"nombre":"N"})"},
        {"note without texto", nota,
         R"({"id":"o","alumnoId":"a","grupoId":"g","trimestre":1,"fechaModificacion":"2025-11-20T10:15:00"})"},
        {"note with null alumnoId", nota,
         R"({"id":"o","alumnoId":null,"grupoId":"g","trimestre":1,"texto":"t","fechaModificacion":"2025-11-20"})"},
        {"note of trimester 0", nota,
         R"({"id":"o","alumnoId":"a","grupoId":"g","trimestre":0,"texto":"t","fechaModificacion":"2025-11-20"})"},
        {"note of trimester 4", nota,
         R"({"id":"o","alumnoId":"a","grupoId":"g","trimestre":4,"texto":"t","fechaModificacion":"2025-11-20"})"},
        {"note with an unreadable fechaModificacion", nota,
         R"({"id":"o","alumnoId":"a","grupoId":"g","trimestre":1,"texto":"t","fechaModificacion":"ayer"})"},
        {"grade with text valor", calificacion, R"({"id":"k","evidenciaId":"e","alumnoId":"a","valor":"9"})"},
        {"grade with null valor", calificacion,
         R"({"id":"k","evidenciaId":"e","alumnoId":"a","valor":null})"},
        {"grade with numeric observacion", calificacion,
         R"({"id":"k","evidenciaId":"e","alumnoId":"a","valor":9,"observacion":5})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The exception type matters: a different class, or a quiet default, fails the row. The
        // call both reads and writes, so a throw from either half would count.
        EXPECT_THROW(c.read(c.json), RecordFormatError);
    }
}

TEST(RecordJson, ReadsAWholeStoredDocument) {
    // The second template argument is the list type to fill, and entries keep their stored order.
    // The second student is marked as deleted and still returned, so leaving out deleted records
    // is up to the caller.
    const auto alumnos = parseRecordArray<Alumno, QList<Alumno>>(
        R"([{"id":"a1","grupoId":"g","apellidoPaterno":"P","nombres":"N","genero":"F"},)"
        R"({"id":"a2","grupoId":"g","apellidoPaterno":"Q","nombres":"M","genero":"M","isDeleted":true}])");
    // Checked with ASSERT because the next lines index entry 1.
    ASSERT_EQ(alumnos.size(), 2);
    EXPECT_EQ(alumnos[1].id(), QStringLiteral("a2"));
    EXPECT_TRUE(alumnos[1].isDeleted());

    // One bad entry fails the whole document rather than dropping it silently.
    EXPECT_THROW(
        (parseRecordArray<Alumno, QList<Alumno>>(R"([{"id":"a1","grupoId":"g","apellidoPaterno":"P",)"
                                                 R"("nombres":"N","genero":"F"},{"id":"a2"}])")),
        RecordFormatError);
}

// The profile row as the backend sends it: absent and null columns read as empty text, and a
// value of another type as its text; writing it back gives the same columns.
TEST(PerfilMaestro, ReadsEveryColumnOfTheRowAndWritesThemBack) {
    // One row covers three irregular columns: telefono is a number too large for a 32-bit int,
    // apellido_materno is null and genero is missing.
    const QJsonObject row =
        QJsonDocument::fromJson(
            R"({"user_id":"u1","nombres":"Ana María","apellido_paterno":"López",)"
            R"("apellido_materno":null,"telefono":5512345678,"fecha_nacimiento":"1988-03-05",)"
            R"("created_at":"2025-09-01T10:00:00Z"})")
            .object();
    const PerfilMaestro perfil = PerfilMaestro::fromRow(row);
    EXPECT_EQ(perfil.userId, QStringLiteral("u1"));
    EXPECT_EQ(perfil.nombres, QStringLiteral("Ana María"));
    EXPECT_EQ(perfil.apellidoPaterno, QStringLiteral("López"));
    EXPECT_TRUE(perfil.apellidoMaterno.isEmpty());
    // The digits must come out in full, without an exponent or a decimal point.
    EXPECT_EQ(perfil.telefono, QStringLiteral("5512345678"));
    // An absent column ends up like the null one above: once read, neither can be told from empty
    // text.
    EXPECT_TRUE(perfil.genero.isEmpty());
    EXPECT_EQ(perfil.fechaNacimiento, QStringLiteral("1988-03-05"));

    const QJsonObject written = perfil.toRow();
    // QJsonObject keeps its keys sorted, so the expected list is alphabetical. created_at is in
    // the incoming row but not among the written keys, while genero is written although the row
    // had none. The parentheses around the list stop the macro from taking the commas inside the
    // braces as argument separators.
    EXPECT_EQ(
        written.keys(),
        (QStringList{QStringLiteral("apellido_materno"), QStringLiteral("apellido_paterno"),
                     QStringLiteral("fecha_nacimiento"), QStringLiteral("genero"), QStringLiteral("nombres"),
                     QStringLiteral("telefono"), QStringLiteral("user_id")}));
    // Reading the written row again shows that telefono keeps its digits over a full write and
    // read.
    EXPECT_EQ(PerfilMaestro::fromRow(written).telefono, QStringLiteral("5512345678"));
    // toString() gives a null QString for a missing key or a non-string value, and that compares
    // equal to empty text. This line alone would therefore accept a JSON null too; that the column
    // is present follows from the key check above.
    EXPECT_EQ(written.value(QStringLiteral("apellido_materno")).toString(), QString());
}
