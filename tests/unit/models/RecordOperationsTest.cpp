/*
 * Exercises the methods that derive something from a record: display names, equality, the
 * attendance cycle, edited and deleted copies, and the length check for notes. Records are built
 * directly through their constructors instead of being read from JSON. The copy methods are called
 * on existing records and return a new one. Equality looks at the identifier, so the content of
 * copies is checked mainly through toJson(), which exposes the stored fields.
 */
#include "Alumno.h"
#include "Asistencia.h"
#include "Calificacion.h"
#include "CentroTrabajo.h"
#include "EstadoAsistencia.h"
#include "Evidencia.h"
#include "Grupo.h"
#include "ObservacionTrimestre.h"
#include "RasgoEvaluacion.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace tavoru;

namespace {

// Gives each student the same id, a1, which the equality test relies on. matricula, edad,
// observaciones and curp are filled in, so a copy that drops them shows it in its JSON.
Alumno alumno(QString paterno, std::optional<QString> materno, QString nombres) {
    return Alumno(QStringLiteral("a1"), QStringLiteral("g1"), QStringLiteral("M-07"), std::move(paterno),
                  std::move(materno), std::move(nombres), QStringLiteral("Femenino"), 13,
                  QStringLiteral("Asma"), QStringLiteral("CURP"));
}

} // namespace

TEST(Records, DerivedNames) {
    EXPECT_EQ(Grupo(QStringLiteral("g"), QStringLiteral("c"), QStringLiteral("Primer grado"),
                    QStringLiteral("A"), QStringLiteral("2025-2026"))
                  .nombreGenerado(),
              QStringLiteral("Primer grado \"A\" - 2025-2026"));

    // A second surname that is missing, empty or blank leaves no double space between the other
    // parts. Spaces at the outer ends are trimmed, so " Pérez", "López" and "Ana " give "Pérez
    // López Ana".
    const struct {
        QString paterno;
        std::optional<QString> materno;
        QString nombres;
        QString expected;
    } cases[] = {
        {"Pérez", "López", "Ana María", "Pérez López Ana María"},
        {"Pérez", std::nullopt, "Ana", "Pérez Ana"},
        {"Pérez", "   ", "Ana", "Pérez Ana"},
        {"Pérez", "", "Ana", "Pérez Ana"},
        {" Pérez", "López", "Ana ", "Pérez López Ana"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(alumno(c.paterno, c.materno, c.nombres).nombreCompleto(), c.expected);
}

// Two grades with the same id are equal although evidence, student, value and remark differ, and
// the same content under another id is not. Comparing two records with EXPECT_EQ thus says nothing
// about their other fields.
TEST(Records, EqualityIsByIdentifier) {
    const Calificacion a(QStringLiteral("k1"), QStringLiteral("e"), QStringLiteral("a"), 9.0);
    EXPECT_EQ(a, Calificacion(QStringLiteral("k1"), QStringLiteral("x"), QStringLiteral("y"), 2.0,
                              QStringLiteral("otra")));
    EXPECT_NE(a, Calificacion(QStringLiteral("k2"), QStringLiteral("e"), QStringLiteral("a"), 9.0));
    EXPECT_EQ(alumno("P", "M", "N"), alumno("Q", std::nullopt, "R"));
}

TEST(Records, EstadoAsistenciaCyclesThroughItsLetters) {
    QString letters;
    EstadoAsistencia estado = EstadoAsistencia::presente;
    // Four steps collect four letters and must end at presente again, so a further state would
    // need a longer loop. On the way each state's name is turned back into the state it came from.
    for (int i = 0; i < 4; ++i) {
        letters += letter(estado);
        EXPECT_EQ(estadoAsistenciaFromName(name(estado)), estado);
        estado = next(estado);
    }
    EXPECT_EQ(letters, QStringLiteral("PFRJ"));
    EXPECT_EQ(estado, EstadoAsistencia::presente);
    // The lookup is case-sensitive: the capital P makes this an unknown name, reported as nullopt.
    // Falling back to presente happens when a record is read, not here.
    EXPECT_EQ(estadoAsistenciaFromName(u"Presente"), std::nullopt);
}

TEST(Records, TraitCopiesKeepIdentityAndDeletion) {
    const QDateTime deletedAt(QDate(2025, 10, 1), QTime(14, 5, 9), Qt::UTC);
    const RasgoEvaluacion rasgo(QStringLiteral("r1"), QStringLiteral("g1"), QStringLiteral("Lenguajes"),
                                QStringLiteral("Examen"), 50, deletedAt);
    // The trait is already deleted. Editing its name and percentage must carry deletedAt over, so
    // an edit does not bring it back.
    const RasgoEvaluacion edited = rasgo.copyWith(QStringLiteral("Proyecto"), 30);
    EXPECT_EQ(edited.toJson(),
              QByteArray(R"({"id":"r1","grupoId":"g1","campoFormativo":"Lenguajes",)"
                         R"("nombre":"Proyecto","porcentaje":30,"deletedAt":"2025-10-01T14:05:09.000Z"})"));

    const RasgoEvaluacion active(QStringLiteral("r2"), QStringLiteral("g1"), QStringLiteral("Inglés"),
                                 QStringLiteral("Examen"), 50);
    EXPECT_FALSE(active.isDeleted());
    // Without a time spec this is local time, and the written text carries no Z, unlike the UTC
    // stamp above. The 250 milliseconds show that fractions of a second are kept.
    const QDateTime now(QDate(2025, 11, 3), QTime(9, 15, 0, 250));
    const RasgoEvaluacion deleted = active.markAsDeleted(now);
    EXPECT_EQ(deleted.deletedAt(), now);
    EXPECT_TRUE(QString::fromUtf8(deleted.toJson()).endsWith(u"\"deletedAt\":\"2025-11-03T09:15:00.250\"}"));
}

TEST(Records, EvidenceCopyChangesOnlyWhatIsGiven) {
    const Evidencia evidencia(QStringLiteral("e1"), QStringLiteral("r1"), QStringLiteral("g1"), 2,
                              QStringLiteral("Maqueta"), QStringLiteral("Por equipos"),
                              QDateTime(QDate(2025, 9, 1), QTime(8, 30)));
    // An omitted or nullopt argument to copyWith means keep the present value, so rasgoId and the
    // deletion mark stay as they were.
    const Evidencia renamed = evidencia.copyWith(QStringLiteral("Maqueta final"));
    EXPECT_EQ(renamed.nombre(), QStringLiteral("Maqueta final"));
    EXPECT_EQ(renamed.rasgoId(), QStringLiteral("r1"));
    EXPECT_FALSE(renamed.isDeleted());

    // nullopt holds the place of the name so that the second argument, rasgoId, can be given
    // alone.
    const Evidencia moved = evidencia.copyWith(std::nullopt, QStringLiteral("r2"));
    EXPECT_EQ(moved.toJson(),
              QByteArray(R"({"id":"e1","rasgoId":"r2","grupoId":"g1","trimestre":2,"nombre":"Maqueta",)"
                         R"("descripcion":"Por equipos","fechaCreacion":"2025-09-01T08:30:00.000",)"
                         R"("isDeleted":false})"));
    // The third argument of copyWith sets the deletion mark, and both ways of deleting must store
    // the same bytes.
    EXPECT_EQ(evidencia.markedDeleted().toJson(),
              evidencia.copyWith(std::nullopt, std::nullopt, true).toJson());
    EXPECT_TRUE(evidencia.markedDeleted().isDeleted());
}

TEST(Records, DeletionMarks) {
    const CentroTrabajo centro(QStringLiteral("c1"), QStringLiteral("Esc"), QStringLiteral("23ETV"),
                               std::nullopt, QStringLiteral("004"), QStringLiteral("Chetumal"));
    // The sector that was not given is written as null; the other fields survive the mark
    // unchanged.
    EXPECT_EQ(centro.markedDeleted().toJson(),
              QByteArray(R"({"id":"c1","nombre":"Esc","clave":"23ETV","sector":null,"zona":"004",)"
                         R"("comunidad":"Chetumal","isDeleted":true})"));

    const Grupo grupo(QStringLiteral("g1"), QStringLiteral("c1"), QStringLiteral("Primer grado"),
                      QStringLiteral("B"), QStringLiteral("2025-2026"));
    EXPECT_EQ(grupo.markedDeleted().toJson(),
              QByteArray(R"({"id":"g1","centroTrabajoId":"c1","grado":"Primer grado",)"
                         R"("grupoLetra":"B","cicloEscolar":"2025-2026","isDeleted":true})"));

    // Unlike the school and the group above, the deleted student does not carry everything over.
    // matricula, edad, observaciones and curp, which the helper filled in, are written as null,
    // while the ids, names and genero stay.
    EXPECT_EQ(
        alumno("Cruz", "Uc", "Ana").markedDeleted().toJson(),
        QByteArray(
            R"({"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Cruz","apellidoMaterno":"Uc",)"
            R"("nombres":"Ana","genero":"Femenino","edad":null,"observaciones":null,"curp":null,)"
            R"("isDeleted":true})"));
}

// The limit counts characters as the backend does, so an accented or emoji note is not cut short.
TEST(Records, TrimesterNoteFitsUpTo500Characters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // 500 emoji occupy 1000 UTF-16 units, and 500 letters ñ take 1000 bytes in UTF-8, so a count
    // of units or of bytes would refuse a row that must fit. The 501 rows check that the limit
    // still holds one character further on.
    const struct {
        const char* what;
        QString texto;
        bool fits;
    } cases[] = {
        {"empty", QString(), true},
        {"500 letters", QString(500, QLatin1Char('a')), true},
        {"501 letters", QString(501, QLatin1Char('a')), false},
        {"500 accented letters", QString(500, QChar(0x00F1)), true},
        {"500 emoji", emoji.repeated(500), true},
        {"501 emoji", emoji.repeated(501), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Construction succeeds for 501 characters too: the limit is reported by textoCabe(), not
        // enforced by the constructor.
        const ObservacionTrimestre nota(QStringLiteral("o1"), QStringLiteral("a1"), QStringLiteral("g1"), 1,
                                        c.texto, QDateTime(QDate(2025, 11, 20), QTime(10, 0)));
        EXPECT_EQ(nota.textoCabe(), c.fits);
    }
}
