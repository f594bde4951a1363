// What every repository does with a stored document it cannot use: read it as empty or fail, and
// never lose its text when a write replaces it.
#include "LocalAlumnoRepository.h"
#include "LocalAsistenciaRepository.h"
#include "LocalCalendarioRepository.h"
#include "LocalCalificacionRepository.h"
#include "LocalCentroTrabajoRepository.h"
#include "LocalEvidenciaRepository.h"
#include "LocalGrupoRepository.h"
#include "LocalObservacionRepository.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "TempStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sqlite3.h>

using namespace tavoru;

namespace {

struct Kind {
    const char* name;
    QString key;
    UnreadableDocument policy;
    QByteArray validElement;        // one readable record of the kind
    std::function<int()> readCount; // records seen by a read operation
    std::function<void()> write;    // an operation that writes the document
};

QList<Kind> kinds() {
    const QString g = QStringLiteral("g1");
    return {
        {"escuelas", QStringLiteral("centros_trabajo"), UnreadableDocument::ReadsAsEmpty,
         R"({"id":"c1","nombre":"Secundaria","clave":null,"sector":null,"zona":null,"comunidad":null,"isDeleted":false})",
         [] { return int(LocalCentroTrabajoRepository(test::TempStore::current()).getCentros().size()); },
         [] {
             LocalCentroTrabajoRepository(test::TempStore::current())
                 .addCentro(
                     CentroTrabajo(QStringLiteral("c9"), QStringLiteral("Nueva"), {}, {}, {}, {}, false));
         }},
        {"grupos", QStringLiteral("grupos"), UnreadableDocument::ReadsAsEmpty,
         R"({"id":"x","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A","cicloEscolar":"2025-2026","isDeleted":false})",
         [] { return int(LocalGrupoRepository(test::TempStore::current()).getAllGruposActive().size()); },
         [] {
             LocalGrupoRepository(test::TempStore::current())
                 .addGrupo(Grupo(QStringLiteral("g9"), QStringLiteral("c1"), QStringLiteral("Primer grado"),
                                 QStringLiteral("B"), QStringLiteral("2025-2026"), false));
         }},
        {"alumnos", QStringLiteral("alumnos"), UnreadableDocument::ReadsAsEmpty,
         R"({"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz","apellidoMaterno":null,"nombres":"Ana","genero":"Femenino","edad":12,"observaciones":null,"curp":null,"isDeleted":false})",
         [g] { return int(LocalAlumnoRepository(test::TempStore::current()).getAlumnos(g).size()); },
         [g] {
             LocalAlumnoRepository(test::TempStore::current())
                 .addAlumno(Alumno(QStringLiteral("a9"), g, {}, QStringLiteral("Luna"), {},
                                   QStringLiteral("Leo"), QStringLiteral("Masculino"), {}, {}, {}));
         }},
        {"asistencias", QStringLiteral("asistencias"), UnreadableDocument::ReadsAsEmpty,
         R"({"id":"m1","grupoId":"g1","alumnoId":"a1","fecha":"2025-09-01","estado":"falta"})",
         [g] {
             return int(LocalAsistenciaRepository(test::TempStore::current())
                            .getAsistenciasPorGrupoMes(g, 2025, 9)
                            .size());
         },
         [g] {
             LocalAsistenciaRepository(test::TempStore::current())
                 .saveAsistencias({Asistencia(QStringLiteral("m9"), g, QStringLiteral("a1"),
                                              QDate(2025, 9, 2), EstadoAsistencia::retardo)});
         }},
        {"calendarios", QStringLiteral("calendarios_escolares"), UnreadableDocument::ReadsAsEmpty,
         R"({"id":"k1","estado_republica":"Federal","ciclo_nombre":"2025-2026","t1_inicio":"2025-09-01","t3_fin":"2026-07-15"})",
         [] { return int(LocalCalendarioRepository(test::TempStore::current()).getAllCalendarios().size()); },
         [] {
             LocalCalendarioRepository(test::TempStore::current())
                 .saveCalendario(CalendarioEscolar::fromJson(
                     JsonDocument::parse(
                         R"({"id":"k9","estado_republica":"Federal","ciclo_nombre":"2025-2026","t1_inicio":"2025-09-01","t3_fin":"2026-07-15"})")
                         .object()));
         }},
        {"calificaciones", QStringLiteral("calificaciones_data"), UnreadableDocument::Fails,
         R"({"id":"q1","evidenciaId":"e1","alumnoId":"a1","valor":9,"observacion":null})",
         [] {
             return int(LocalCalificacionRepository(test::TempStore::current())
                            .getCalificacionesPorEvidencias({QStringLiteral("e1")})
                            .size());
         },
         [] {
             LocalCalificacionRepository(test::TempStore::current())
                 .saveCalificacion(
                     Calificacion(QStringLiteral("q9"), QStringLiteral("e1"), QStringLiteral("a1"), 7.5));
         }},
        {"evidencias", QStringLiteral("evidencias_data"), UnreadableDocument::Fails,
         R"({"id":"e1","rasgoId":"r1","grupoId":"g1","trimestre":1,"nombre":"Mapa","descripcion":null,"fechaCreacion":"2025-09-15T10:00:00.000","isDeleted":false})",
         [g] {
             return int(LocalEvidenciaRepository(test::TempStore::current())
                            .getEvidenciasPorGrupoTrimestre(g, 1)
                            .size());
         },
         [g] {
             LocalEvidenciaRepository(test::TempStore::current())
                 .saveEvidencia(Evidencia(QStringLiteral("e9"), QStringLiteral("r1"), g, 1,
                                          QStringLiteral("Nueva"), {},
                                          QDateTime(QDate(2025, 9, 1), QTime(9, 0))));
         }},
        {"observaciones", QStringLiteral("observaciones_trimestre"), UnreadableDocument::ReadsAsEmpty,
         R"({"id":"o1","alumnoId":"a1","grupoId":"g1","trimestre":1,"texto":"Lee bien","fechaModificacion":"2025-11-20T10:00:00.000","isDeleted":false})",
         [g] {
             return int(LocalObservacionRepository(test::TempStore::current())
                            .getObservacion(g, QStringLiteral("a1"), 1)
                            .has_value());
         },
         [g] {
             EXPECT_TRUE(LocalObservacionRepository(test::TempStore::current())
                             .saveObservacion(ObservacionTrimestre(
                                 QStringLiteral("o9"), QStringLiteral("a9"), g, 2, QStringLiteral("Nueva"),
                                 QDateTime(QDate(2025, 11, 21), QTime(9, 0)))));
         }},
        {"rasgos", recordkinds::rasgos().documentKey(g), UnreadableDocument::Fails,
         R"({"id":"r1","grupoId":"g1","campoFormativo":"Lenguajes","nombre":"Examen","porcentaje":50,"deletedAt":null})",
         [g] { return int(LocalRasgoEvaluacionRepository(test::TempStore::current()).getRasgos(g).size()); },
         [g] {
             LocalRasgoEvaluacionRepository(test::TempStore::current())
                 .saveRasgos({RasgoEvaluacion(QStringLiteral("r9"), g, QStringLiteral("Inglés"),
                                              QStringLiteral("Oral"), 100)});
         }},
    };
}

QByteArray withoutId(const QByteArray& element) {
    QByteArray copy = element;
    const qsizetype start = copy.indexOf("\"id\":");
    const qsizetype end = copy.indexOf(',', start);
    return copy.remove(start, end - start + 1);
}

QByteArray idAsNumber(const QByteArray& element) {
    QByteArray copy = element;
    const qsizetype start = copy.indexOf("\"id\":") + 5;
    const qsizetype end = copy.indexOf(',', start);
    return copy.replace(start, end - start, "5");
}

QStringList sideKeys(const QString& key) {
    QStringList found;
    for (const QString& k : test::TempStore::current().keys()) {
        if (k.startsWith(key + QStringLiteral(".unreadable.")))
            found.append(k);
    }
    return found;
}

} // namespace

TEST(UnreadableDocument, EveryKindReadsAsEmptyOrFailsAndNeverLosesTheText) {
    for (const Kind& kind : kinds()) {
        const QList<std::pair<const char*, QByteArray>> malformed = {
            {"no JSON", "esto no es JSON"},
            {"JSON cortado", "[" + kind.validElement},
            {"no es lista", kind.validElement},
            {"elemento no objeto", "[" + kind.validElement + ",7]"},
            {"falta id", "[" + kind.validElement + "," + withoutId(kind.validElement) + "]"},
            {"id no es texto", "[" + idAsNumber(kind.validElement) + "]"},
            {"enorme", QByteArray(6 * 1024 * 1024, '{')},
        };
        for (const auto& [what, text] : malformed) {
            SCOPED_TRACE(std::string(kind.name) + " / " + what);
            test::TempStore temp;
            KeyValueStore& store = temp.store();
            store.setDocumentText(kind.key, text);
            // In a list, a record that does not read is set aside alone and the others stay readable.
            const std::map<std::string, std::pair<int, QByteArray>> badRecord = {
                {"elemento no objeto", {1, "7"}},
                {"falta id", {1, withoutId(kind.validElement)}},
                {"id no es texto", {0, idAsNumber(kind.validElement)}},
            };
            if (const auto bad = badRecord.find(what); bad != badRecord.end()) {
                EXPECT_EQ(kind.readCount(), bad->second.first);
                const QStringList aside = sideKeys(kind.key);
                ASSERT_EQ(aside.size(), 1);
                EXPECT_EQ(store.text(aside.first()), bad->second.second);
                continue;
            }
            if (kind.policy == UnreadableDocument::ReadsAsEmpty) {
                EXPECT_EQ(kind.readCount(), 0);
            } else {
                EXPECT_THROW(kind.readCount(), RecordFormatError);
            }

            const bool writesWithoutReading = kind.key.startsWith(QStringLiteral("rasgos_evaluacion_"));
            if (kind.policy == UnreadableDocument::Fails && !writesWithoutReading) {
                // The write needs the stored records, so it fails and changes nothing.
                EXPECT_THROW(kind.write(), RecordFormatError);
                EXPECT_EQ(store.documentText(kind.key), text);
                EXPECT_TRUE(sideKeys(kind.key).isEmpty());
                continue;
            }
            kind.write();
            const QStringList aside = sideKeys(kind.key);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(store.text(aside.first()), text);
            EXPECT_NO_THROW(kind.readCount()) << "the new document must be readable";
        }
    }
}

TEST(UnreadableDocument, EmptyTextIsEmptyOrAFailureAndMissingIsEmpty) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        test::TempStore temp;
        EXPECT_EQ(kind.readCount(), 0) << "a missing key is an empty list";
        temp.store().setDocumentText(kind.key, QByteArray());
        if (kind.policy == UnreadableDocument::ReadsAsEmpty)
            EXPECT_EQ(kind.readCount(), 0);
        else
            EXPECT_THROW(kind.readCount(), RecordFormatError);
        // A value of another type is never silently replaced either.
        temp.store().write(WriteBatch().putDocument(kind.key, true));
        if (kind.policy == UnreadableDocument::ReadsAsEmpty) {
            kind.write();
            ASSERT_EQ(sideKeys(kind.key).size(), 1);
            EXPECT_EQ(temp.store().text(sideKeys(kind.key).first()), QByteArray("true"));
        }
    }
}

TEST(UnreadableDocument, ValidElementsAreRead) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        test::TempStore temp;
        temp.store().setDocumentText(kind.key, "[" + kind.validElement + "]");
        EXPECT_EQ(kind.readCount(), 1);
    }
}

// A single record row that no longer reads (written by something else than this program) is moved
// aside with its text; the other records of the list stay readable and in their places.
TEST(UnreadableDocument, AnUnreadableRowIsSetAsideAndTheRestIsRead) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        test::TempStore temp;
        temp.store().setDocumentText(kind.key, "[" + kind.validElement + "," + kind.validElement + "]");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(temp.storePath().toUtf8().constData(), &db), SQLITE_OK);
        const QByteArray damage = "UPDATE " + QByteArray(recordKindOf(kind.key)->table) + " SET json = '" +
                                  withoutId(kind.validElement) + "' WHERE pos = 0";
        ASSERT_EQ(sqlite3_exec(db, damage.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        EXPECT_EQ(kind.readCount(), 1);
        const QStringList aside = sideKeys(kind.key);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(aside.first().endsWith(QStringLiteral(".0")));
        EXPECT_EQ(temp.store().text(aside.first()), withoutId(kind.validElement));
        EXPECT_EQ(temp.store().documentText(kind.key), "[" + kind.validElement + "]");
        EXPECT_EQ(kind.readCount(), 1);
        EXPECT_EQ(sideKeys(kind.key).size(), 1) << "set aside once";
    }
}
