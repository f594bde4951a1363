/*
 * Checks the demo school that can be put into a store and taken out again: what it consists of,
 * how its records refer to each other, and that a teacher's own records stay as they are. Tests
 * seed the temporary store, then read the documents back through the record types or compare
 * snapshots of the raw content. Seeding reports failure through its result, while clearing throws,
 * and in both cases the store must remain as it was. Tasks are awaited before anything is read, so
 * the checks see finished work.
 */
#include "DemoSeederService.h"
#include "Alumno.h"
#include "AwaitTask.h"
#include "BuiltInCalendarios.h"
#include "CalendarioEscolar.h"
#include "CalendarioSEP.h"
#include "Calificacion.h"
#include "CentroTrabajo.h"
#include "Evidencia.h"
#include "FormativeFields.h"
#include "Grupo.h"
#include "RasgoEvaluacion.h"
#include "ServicesTestSupport.h"
#include "TempStore.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace tavoru {
namespace {

const QString kCentros = QStringLiteral("centros_trabajo");
const QString kGrupos = QStringLiteral("grupos");
const QString kAlumnos = QStringLiteral("alumnos");
const QString kEvidencias = QStringLiteral("evidencias_data");
const QString kCalificaciones = QStringLiteral("calificaciones_data");
const QString kCalendarios = QStringLiteral("calendarios_escolares");
const QString kAsistencias = QStringLiteral("asistencias");
// Followed by a group id: criteria are stored in one document per group, unlike the other kinds,
// which share a single document each.
const QString kRasgosPrefix = QStringLiteral("rasgos_evaluacion_");

// A date in September lies after the August change of year, so the expected school year is
// 2025-2026.
const QDateTime kNow(QDate(2025, 9, 1), QTime(10, 30));

// Everything the demo writes, read back through the record types.
struct Stored {
    QList<CentroTrabajo> centros;
    QList<Grupo> grupos;
    QList<Alumno> alumnos;
    QList<CalendarioEscolar> calendarios;
    std::map<QString, QList<RasgoEvaluacion>> rasgos; // by key
    QList<Evidencia> evidencias;
    QList<Calificacion> calificaciones;
};

// A key without a document gives an empty list, so a kind that was not written shows up as a wrong
// count and not as a crash.
template <typename T> QList<T> readArray(const QString& key) {
    const auto text = test::TempStore::current().documentText(key);
    return text ? parseRecordArray<T, QList<T>>(*text) : QList<T>();
}

// Criteria have no fixed key, so the keys are scanned for the prefix and each document is kept
// under its full key, from which the group id can be recovered.
Stored readAll() {
    Stored s;
    s.centros = readArray<CentroTrabajo>(kCentros);
    s.grupos = readArray<Grupo>(kGrupos);
    s.alumnos = readArray<Alumno>(kAlumnos);
    s.calendarios = readArray<CalendarioEscolar>(kCalendarios);
    for (const QString& key : test::TempStore::current().keys()) {
        if (key.startsWith(kRasgosPrefix))
            s.rasgos[key] = readArray<RasgoEvaluacion>(key);
    }
    s.evidencias = readArray<Evidencia>(kEvidencias);
    s.calificaciones = readArray<Calificacion>(kCalificaciones);
    return s;
}

template <typename T> QSet<QString> idsOf(const QList<T>& records) {
    QSet<QString> ids;
    for (const T& record : records)
        ids.insert(record.id());
    return ids;
}

// Waits for the task before returning, so the local generator and seeder outlive the work that
// uses them. The fixed seed makes the drawn grades repeatable, and a failed seeding comes back as
// false.
bool seed(QDateTime now = kNow, quint32 seed = 7) {
    QRandomGenerator random(seed);
    DemoSeederService seeder(test::TempStore::current());
    return test::await(seeder.seedDemoSchool(now, &random));
}

class DemoSeeder : public ::testing::Test {
protected:
    KeyValueStore& store() { return temp.store(); }

    // A teacher's own records of every kind, with keys in their stored order.
    void storeTeacherRecords() {
        // The records form one linked set: school c1, group g1, student a1, criterion r1, evidence
        // e1 and two grades. Later tests compare these documents byte for byte, so details such as
        // the null fields and the spelling 10.0 would reveal a document that had been parsed and
        // written anew.
        store().write(
            WriteBatch()
                .setDocumentText(kCentros,
                                 R"([{"id":"c1","nombre":"Benito Juárez","clave":"21ETV0100Z","sector":null,)"
                                 R"("zona":null,"comunidad":null,"isDeleted":false}])")
                .setDocumentText(kGrupos,
                                 R"([{"id":"g1","centroTrabajoId":"c1","grado":"2°","grupoLetra":"B",)"
                                 R"("cicloEscolar":"2025-2026","isDeleted":false}])")
                .setDocumentText(kAlumnos,
                                 R"([{"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Pérez",)"
                                 R"("apellidoMaterno":null,"nombres":"Ana","genero":"Femenino","edad":13,)"
                                 R"("observaciones":null,"curp":null,"isDeleted":false}])")
                .setDocumentText(
                    kEvidencias,
                    R"([{"id":"e1","rasgoId":"r1","grupoId":"g1","trimestre":1,"nombre":"Examen",)"
                    R"("descripcion":null,"fechaCreacion":"2025-09-10T00:00:00.000","isDeleted":false}])")
                .setDocumentText(kCalificaciones,
                                 R"([{"id":"k1","evidenciaId":"e1","alumnoId":"a1","valor":8.5,)"
                                 R"("observacion":null},{"id":"k2","evidenciaId":"e1","alumnoId":"a1",)"
                                 R"("valor":10.0,"observacion":"bien"}])")
                .setDocumentText(kCalendarios,
                                 R"([{"id":"cal1","centro_trabajo_id":"c1","estado_republica":"Puebla"}])")
                .setDocumentText(
                    kRasgosPrefix + QStringLiteral("g1"),
                    R"([{"id":"r1","grupoId":"g1","campoFormativo":"Lenguajes","nombre":"Lectura",)"
                    R"("porcentaje":100,"deletedAt":null}])")
                .setDocumentText(kAsistencias, R"([{"id":"m1","alumnoId":"a1","grupoId":"g1"}])"));
    }

    // Must stay declared before the seeder: members are initialised in order of declaration, and
    // the seeder is built from this store.
    test::TempStore temp;
    DemoSeederService seeder{temp.store()};
};

// Checks the whole demo school against fixed expectations. The sizes are asserted before the lists
// are indexed, because a shorter list would otherwise be read past its end.
TEST_F(DemoSeeder, SeedWritesALinkedDemoSchool) {
    ASSERT_TRUE(seed());
    const Stored s = readAll();

    ASSERT_EQ(s.centros.size(), 1);
    const CentroTrabajo& centro = s.centros.first();
    EXPECT_EQ(centro.nombre(), QStringLiteral("Plan de Ayutla"));
    EXPECT_EQ(centro.clave(), QStringLiteral("09DTV0001A"));
    EXPECT_EQ(centro.sector(), QStringLiteral("03"));
    EXPECT_EQ(centro.zona(), QStringLiteral("084"));
    EXPECT_EQ(centro.comunidad(), QStringLiteral("Puebla de Zaragoza"));
    EXPECT_FALSE(centro.isDeleted());

    ASSERT_EQ(s.grupos.size(), 1);
    const Grupo& grupo = s.grupos.first();
    EXPECT_EQ(grupo.centroTrabajoId(), centro.id());
    EXPECT_EQ(grupo.grado(), QStringLiteral("1º"));
    EXPECT_EQ(grupo.grupoLetra(), QStringLiteral("A"));
    EXPECT_EQ(grupo.cicloEscolar(), QStringLiteral("2025-2026"));

    ASSERT_EQ(s.calendarios.size(), 1);
    const CalendarioEscolar& cal = s.calendarios.first();
    EXPECT_EQ(cal.centroTrabajoId(), centro.id());
    EXPECT_EQ(cal.estadoMexico(), QStringLiteral("Puebla"));
    EXPECT_EQ(cal.cicloNombre(), QStringLiteral("2025-2026"));
    // The trimesters join without a gap: the first ends on 30 November and the second begins on 1
    // December.
    EXPECT_EQ(cal.getTrimesterRange(1), std::make_pair(QDate(2025, 8, 28), QDate(2025, 11, 30)));
    EXPECT_EQ(cal.getTrimesterRange(2), std::make_pair(QDate(2025, 12, 1), QDate(2026, 3, 31)));
    EXPECT_EQ(cal.getTrimesterRange(3), std::make_pair(QDate(2026, 4, 1), QDate(2026, 7, 15)));
    // The national calendar's events of that year: Christmas is a holiday of the demo school too.
    EXPECT_EQ(cal.eventosEspeciales(), BuiltInCalendarios::federal(QDate(2025, 9, 1)).eventosEspeciales());
    // The two days must be told apart, one as a holiday and the other as vacation. They are a
    // Thursday and a Monday, so neither result can come from a weekend.
    EXPECT_EQ(CalendarioSEP(cal).getTipoDia(QDate(2025, 12, 25)), TipoDiaEscolar::festivo);
    EXPECT_EQ(CalendarioSEP(cal).getTipoDia(QDate(2025, 12, 29)), TipoDiaEscolar::vacaciones);
    EXPECT_TRUE(cal.isActive());
    EXPECT_EQ(cal.createdAt(), kNow);

    ASSERT_EQ(s.alumnos.size(), 25);
    for (int i = 0; i < 25; ++i) {
        const Alumno& alumno = s.alumnos[i];
        EXPECT_EQ(alumno.grupoId(), grupo.id());
        // Numbers run from TS-2025000 to TS-2025024, in the order of the list.
        EXPECT_EQ(alumno.matricula(), QStringLiteral("TS-%1").arg(2025000 + i));
        EXPECT_EQ(alumno.edad(), 12);
        EXPECT_EQ(alumno.observaciones(), QStringLiteral("Alumno de demostración."));
        EXPECT_FALSE(alumno.isDeleted());
    }
    struct Who {
        int index;
        const char* nombres;
        const char* paterno;
        const char* materno;
        const char* genero;
        const char* curp;
    };
    // The samples show how the code is composed. González, Torres and Mateo give GO, T and M; the
    // year 2013 is the start of the school year less the age of 12. The end is a zero followed by
    // the unpadded index, so 1 gives "01" but 16 gives "016".
    for (const Who& w : {Who{0, "Mateo", "González", "Torres", "Masculino", "DEMOGOTM20130101HMXXS00"},
                         Who{1, "Sofía", "Rodríguez", "López", "Femenino", "DEMOROLS20130101HMXXS01"},
                         Who{16, "Diego", "Jiménez", "Muñoz", "Masculino", "DEMOJIMD20130101HMXXS016"},
                         Who{24, "Joaquín", "Herrera", "Méndez", "Masculino", "DEMOHEMJ20130101HMXXS024"}}) {
        const Alumno& alumno = s.alumnos[w.index];
        EXPECT_EQ(alumno.nombres(), QString::fromUtf8(w.nombres));
        EXPECT_EQ(alumno.apellidoPaterno(), QString::fromUtf8(w.paterno));
        EXPECT_EQ(alumno.apellidoMaterno(), QString::fromUtf8(w.materno));
        EXPECT_EQ(alumno.genero(), QString::fromUtf8(w.genero));
        EXPECT_EQ(alumno.curp(), QString::fromUtf8(w.curp));
    }

    ASSERT_EQ(s.rasgos.size(), 1u);
    EXPECT_EQ(s.rasgos.begin()->first, kRasgosPrefix + grupo.id());
    const QList<RasgoEvaluacion>& rasgos = s.rasgos.begin()->second;
    ASSERT_EQ(rasgos.size(), 20);
    std::map<QString, int> percentByField;
    // Four criteria in a row belong to one field, so i / 4 is the field's index: criterion 7
    // belongs to field 1. The percentages are summed by field because the 100 applies to each
    // field, not to the whole group.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(rasgos[i].grupoId(), grupo.id());
        EXPECT_EQ(rasgos[i].campoFormativo(), camposFormativos().at(i / 4));
        EXPECT_FALSE(rasgos[i].isDeleted());
        percentByField[rasgos[i].campoFormativo()] += rasgos[i].porcentaje();
    }
    EXPECT_EQ(percentByField.size(), 5u);
    for (const auto& [field, sum] : percentByField)
        EXPECT_EQ(sum, 100) << field.toStdString();
    EXPECT_EQ(rasgos[0].nombre(), QStringLiteral("Comprensión Lectora"));
    EXPECT_EQ(rasgos[7].nombre(), QStringLiteral("Cálculo Mental"));
    EXPECT_EQ(rasgos[19].nombre(), QStringLiteral("Conversación y Expresión (Inglés)"));

    // 20 criteria with 3 trimesters and 2 pieces of evidence each make 120.
    ASSERT_EQ(s.evidencias.size(), 120);
    const QDate days[3][2] = {{QDate(2025, 9, 15), QDate(2025, 10, 20)},
                              {QDate(2025, 12, 15), QDate(2026, 2, 10)},
                              {QDate(2026, 4, 20), QDate(2026, 5, 25)}};
    // The position determines the rest: six entries per criterion, in pairs by trimester. For i =
    // 9 the criterion is 9 / 6 = 1, the trimester 9 / 2 % 3 + 1 = 2 and the number 9 % 2 + 1 = 2,
    // so the date expected is 10 February 2026.
    for (int i = 0; i < 120; ++i) {
        const Evidencia& e = s.evidencias[i];
        const int trimestre = i / 2 % 3 + 1;
        const int n = i % 2 + 1;
        EXPECT_EQ(e.rasgoId(), rasgos[i / 6].id());
        EXPECT_EQ(e.grupoId(), grupo.id());
        EXPECT_EQ(e.trimestre(), trimestre);
        EXPECT_EQ(e.nombre(), QStringLiteral("Evidencia %1 (T%2)").arg(n).arg(trimestre));
        EXPECT_EQ(e.descripcion(), QStringLiteral("Proyecto evaluatorio de demostración académica."));
        EXPECT_EQ(e.fechaCreacion().date(), days[trimestre - 1][n - 1]);
        EXPECT_FALSE(e.isDeleted());
    }

    // One grade for each student and piece of evidence: 120 times 25.
    ASSERT_EQ(s.calificaciones.size(), 3000);
    const QSet<QString> evidenceIds = idsOf(s.evidencias);
    const QSet<QString> studentIds = idsOf(s.alumnos);
    std::map<QString, QSet<QString>> studentsPerEvidence;
    std::map<double, int> valueCounts;
    // With 25 students per piece of evidence, grade 26 belongs to evidence 1 and student 1, and
    // the last, 2999, to evidence 119 and student 24.
    for (int i = 0; i < s.calificaciones.size(); ++i) {
        const Calificacion& c = s.calificaciones[i];
        // In evidence order, students in order within each.
        EXPECT_EQ(c.evidenciaId(), s.evidencias[i / 25].id());
        EXPECT_EQ(c.alumnoId(), s.alumnos[i % 25].id());
        EXPECT_TRUE(evidenceIds.contains(c.evidenciaId()));
        EXPECT_TRUE(studentIds.contains(c.alumnoId()));
        studentsPerEvidence[c.evidenciaId()].insert(c.alumnoId());
        ++valueCounts[c.valor()];
        // A remark goes with a 10 and with no other grade. Comparing doubles for equality works
        // because whole numbers this small are represented exactly.
        EXPECT_EQ(c.observacion().has_value(), c.valor() == 10.0);
        if (c.observacion()) {
            EXPECT_EQ(*c.observacion(), QStringLiteral("¡Excelente desempeño!"));
        }
    }
    for (const auto& [evidence, students] : studentsPerEvidence)
        EXPECT_EQ(students.size(), 25);
    // Only the four values, each drawn about a quarter of the time.
    ASSERT_EQ(valueCounts.size(), 4u);
    // 3000 grades over four values make 750 each. The standard deviation of such a count is about
    // 24, so a margin of 120 leaves room for chance but not for a skewed draw.
    for (double value : {7.0, 8.0, 9.0, 10.0})
        EXPECT_NEAR(valueCounts[value], 750, 120) << value;

    // Every identifier is a fresh, distinct UUID version 4.
    const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    // Ids of all kinds go into one set, so an id shared by, say, a student and a grade would also
    // make the final count fall short of 3168.
    QSet<QString> all;
    const auto check = [&](const QString& id) {
        EXPECT_TRUE(uuid.match(id).hasMatch()) << id.toStdString();
        all.insert(id);
    };
    check(centro.id());
    check(grupo.id());
    check(cal.id());
    for (const auto& a : s.alumnos)
        check(a.id());
    for (const auto& r : rasgos)
        check(r.id());
    for (const auto& e : s.evidencias)
        check(e.id());
    for (const auto& c : s.calificaciones)
        check(c.id());
    EXPECT_EQ(all.size(), 3 + 25 + 20 + 120 + 3000);
    // No attendance is made up.
    EXPECT_FALSE(store().contains(kAsistencias));
}

// The school year changes on 1 August and not at New Year, which matters for the year in each date
// the seeder writes.
TEST_F(DemoSeeder, SchoolYearStartsInAugust) {
    struct Case {
        QDate today;
        const char* ciclo;
    };
    // The pairs sit on both sides of each boundary: 31 July 2025 still belongs to 2024-2025, the
    // next day opens 2025-2026, and 1 January 2026 stays in it.
    for (const Case& c : {Case{QDate(2025, 7, 31), "2024-2025"}, Case{QDate(2025, 8, 1), "2025-2026"},
                          Case{QDate(2025, 12, 31), "2025-2026"}, Case{QDate(2026, 1, 1), "2025-2026"}}) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DemoSeederService::cicloEscolar(DemoSeederService::schoolYearStart(c.today)),
                  QString::fromUtf8(c.ciclo));
    }
    // Seeded in July, every date belongs to the year that began the August before.
    ASSERT_TRUE(seed(QDateTime(QDate(2026, 7, 10), QTime(9, 0))));
    const Stored s = readAll();
    EXPECT_EQ(s.grupos.first().cicloEscolar(), QStringLiteral("2025-2026"));
    EXPECT_EQ(s.calendarios.first().t1Inicio(), QDate(2025, 8, 28));
    EXPECT_EQ(s.evidencias.first().fechaCreacion().date(), QDate(2025, 9, 15));
    // The birth year follows the school year as well: 2025 less 12 gives 2013, although the
    // seeding date is in 2026.
    EXPECT_EQ(s.alumnos.first().curp(), QStringLiteral("DEMOGOTM20130101HMXXS00"));
}

// A second seeding replaces the first demo school instead of adding another. The two runs use
// different random seeds, and the teacher's records are there throughout.
TEST_F(DemoSeeder, SeedingTwiceKeepsOneDemoSchoolAndTheTeachersRecords) {
    storeTeacherRecords();
    const auto before = test::snapshot(store());
    ASSERT_TRUE(seed(kNow, 1));
    ASSERT_TRUE(seed(kNow, 2));

    // Each count is the teacher's records plus a single demo school, for example 25 + 1 students
    // and 3000 + 2 grades.
    const Stored s = readAll();
    EXPECT_EQ(s.centros.size(), 2);
    EXPECT_EQ(s.grupos.size(), 2);
    EXPECT_EQ(s.alumnos.size(), 26);
    EXPECT_EQ(s.calendarios.size(), 2);
    EXPECT_EQ(s.rasgos.size(), 2u);
    EXPECT_EQ(s.evidencias.size(), 121);
    EXPECT_EQ(s.calificaciones.size(), 3002);
    int demoSchools = 0;
    for (const CentroTrabajo& c : s.centros)
        demoSchools += c.clave() == QStringLiteral("09DTV0001A");
    EXPECT_EQ(demoSchools, 1);

    // Every record hangs from something that exists.
    const QSet<QString> centros = idsOf(s.centros), grupos = idsOf(s.grupos), alumnos = idsOf(s.alumnos),
                        evidencias = idsOf(s.evidencias);
    // Removing the first demo school must not leave records behind that point to it, so each
    // reference is looked up among the ids still stored.
    for (const Grupo& g : s.grupos)
        EXPECT_TRUE(centros.contains(g.centroTrabajoId()));
    for (const Alumno& a : s.alumnos)
        EXPECT_TRUE(grupos.contains(a.grupoId()));
    for (const CalendarioEscolar& c : s.calendarios)
        EXPECT_TRUE(centros.contains(c.centroTrabajoId().value_or(QString())));
    // What remains after the prefix is the id of the group that owns the document.
    for (const auto& [key, rasgos] : s.rasgos)
        EXPECT_TRUE(grupos.contains(key.mid(kRasgosPrefix.size())));
    for (const Evidencia& e : s.evidencias)
        EXPECT_TRUE(grupos.contains(e.grupoId()));
    for (const Calificacion& c : s.calificaciones) {
        EXPECT_TRUE(evidencias.contains(c.evidenciaId()));
        EXPECT_TRUE(alumnos.contains(c.alumnoId()));
    }

    // The teacher's records come first, exactly as they were stored.
    for (const QString& key : {kCentros, kGrupos, kAlumnos, kEvidencias, kCalificaciones, kCalendarios}) {
        // Without its closing bracket and with a comma added, the old list has to be the start of
        // the new text. That proves the demo records were appended and the teacher's bytes were
        // not written anew.
        const QByteArray original = std::get<QByteArray>(before.at(key));
        EXPECT_TRUE(store().documentText(key)->startsWith(original.chopped(1) + ',')) << key.toStdString();
    }
    // The seeder makes no attendance, so this document is compared whole rather than by its
    // beginning.
    EXPECT_EQ(store().documentText(kAsistencias), std::get<QByteArray>(before.at(kAsistencias)));
}

// Clearing has to undo seeding to the byte. The snapshot also covers the set of keys, so the demo
// group's criteria document must be gone, not just emptied.
TEST_F(DemoSeeder, ClearRemovesEveryDemoRecordAndKeepsTheTeachersOwn) {
    storeTeacherRecords();
    const auto before = test::snapshot(store());
    ASSERT_TRUE(seed());
    test::await(seeder.clearDemoSchool());
    EXPECT_EQ(test::snapshot(store()), before);
}

TEST_F(DemoSeeder, ClearOnAnEmptyStoreLeavesEverything) {
    // Clearing an empty store must not create empty documents as a side effect.
    test::await(seeder.clearDemoSchool());
    EXPECT_TRUE(store().keys().isEmpty());
    ASSERT_TRUE(seed());
    test::await(seeder.clearDemoSchool());
    // Emptied documents stay as empty arrays; nothing of the demo remains.
    for (const QString& key : store().keys()) {
        // The per-group criteria documents are the exception to what is said above: their key
        // names a group that no longer exists, so the key itself has to go.
        EXPECT_FALSE(key.startsWith(kRasgosPrefix)) << key.toStdString();
        EXPECT_EQ(store().documentText(key), QByteArray("[]")) << key.toStdString();
    }
}

TEST_F(DemoSeeder, ClearWithoutDemoSchoolWritesNothing) {
    storeTeacherRecords();
    // Revisions are compared in place of content, because writing the same bytes again would leave
    // the content equal and go unnoticed.
    std::map<QString, quint64> revisions;
    for (const QString& key : store().keys())
        revisions[key] = store().revision(key);
    test::await(seeder.clearDemoSchool());
    for (const auto& [key, revision] : revisions)
        EXPECT_EQ(store().revision(key), revision) << key.toStdString();
}

// A document that cannot be used makes the seeding fail as a whole, whichever of the documents it
// is.
TEST_F(DemoSeeder, UnusableDocumentFailsAndChangesNothing) {
    struct Case {
        QString key;
        StoreValue value;
    };
    // Covers an object in place of a list, a list cut short, text that is no JSON, and values
    // stored as an integer or a boolean.
    const Case cases[] = {
        {kAlumnos, QByteArray("{\"id\":\"a1\"}")},
        {kCalificaciones, QByteArray("[1,2")}, // a list cut short: its records cannot be told apart
        {kCentros, QByteArray("no es json")},
        {kGrupos, qint64(3)},
        {kCalendarios, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Removes the damage left by the previous row, without which the seeding that follows
        // could not succeed.
        store().write(WriteBatch().clearAll());
        ASSERT_TRUE(seed()); // an earlier demo school that the failing seed would remove first
        store().write(WriteBatch().putDocument(c.key, c.value));
        // Taken with both the earlier demo school and the damaged document present, so even a
        // partial removal would show.
        const auto before = test::snapshot(store());
        EXPECT_FALSE(seed());
        EXPECT_EQ(test::snapshot(store()), before);
    }
}

// Unlike seeding, clearing has no result that could report failure, so the exception must reach
// whoever awaits the task.
TEST_F(DemoSeeder, ClearPassesFailuresOn) {
    ASSERT_TRUE(seed());
    // Only the evidence is damaged. The other documents could still be cleaned, but doing so would
    // leave half a demo school, and the snapshot rules that out.
    store().setDocumentText(kEvidencias, "[{\"id\":");
    const auto before = test::snapshot(store());
    EXPECT_THROW(test::await(seeder.clearDemoSchool()), std::exception);
    EXPECT_EQ(test::snapshot(store()), before);
}

} // namespace
} // namespace tavoru
