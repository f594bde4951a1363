#include "Concentrado.h"
#include "FormativeFields.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

Alumno alumno(const QString& id) {
    return Alumno(id, QStringLiteral("g"), std::nullopt, QStringLiteral("Pérez"), std::nullopt, id,
                  QStringLiteral("Femenino"), std::nullopt, std::nullopt, std::nullopt);
}

// One trait and one evidence per standard field: trait "r<i>", evidence "e<i>".
struct Fixture {
    QList<RasgoEvaluacion> rasgos;
    QList<Evidencia> evidencias;
    QList<Calificacion> calificaciones;

    Fixture() {
        for (qsizetype i = 0; i < camposFormativos().size(); ++i) {
            const QString n = QString::number(i);
            rasgos.append(RasgoEvaluacion(QStringLiteral("r") + n, QStringLiteral("g"),
                                          camposFormativos().at(i), QStringLiteral("Rasgo"), 100));
            evidencias.append(Evidencia(QStringLiteral("e") + n, QStringLiteral("r") + n, QStringLiteral("g"),
                                        1, QStringLiteral("E"), std::nullopt, QDateTime()));
        }
    }
    // Field index as in camposFormativos().
    void grade(const QString& alumnoId, int field, double valor) {
        const QString evidencia = QStringLiteral("e") + QString::number(field);
        calificaciones.append(Calificacion(evidencia + alumnoId, evidencia, alumnoId, valor));
    }
};

TEST(Concentrado, SubjectTableOfTheOfficialForm) {
    QStringList names;
    QStringList keys;
    for (const ConcentradoSubject& subject : concentradoSubjects()) {
        names.append(subject.nombre);
        keys.append(subject.key);
    }
    EXPECT_EQ(names, QStringList({"ESPAÑOL", "ARTES", "INGLES", "QUIMICA", "MATEMAT.", "HISTORIA", "F.C.E.",
                                  "TECNOLOGIA", "EDUC. FIS."}));
    EXPECT_EQ(keys, QStringList({"LENGUAJES", "LENGUAJES", "INGLES", "SABERES", "SABERES", "TICA", "TICA",
                                 "HUMANO", "HUMANO"}));
    ASSERT_EQ(concentradoHeadings().size(), 4);
    EXPECT_EQ(concentradoHeadings().at(1).titulo, QStringLiteral("SABERES Y\nPENSAMIENTO CIENTÍFICO"));
    EXPECT_EQ(concentradoHeadings().at(3).fill, QStringLiteral("#7030A0"));
    EXPECT_EQ(concentradoHeadings().at(3).font, QStringLiteral("#FFFFFF"));
}

TEST(Concentrado, FieldAverageIsUnweightedAndIgnoresNegativeGrades) {
    const QString lenguajes = QStringLiteral("Lenguajes");
    const QList<RasgoEvaluacion> rasgos = {
        RasgoEvaluacion(QStringLiteral("r1"), QStringLiteral("g"), lenguajes, QStringLiteral("A"), 10),
        RasgoEvaluacion(QStringLiteral("r2"), QStringLiteral("g"), lenguajes, QStringLiteral("B"), 90),
        RasgoEvaluacion(QStringLiteral("r3"), QStringLiteral("g"), lenguajes, QStringLiteral("C"), 0),
        RasgoEvaluacion(QStringLiteral("r4"), QStringLiteral("g"), QStringLiteral("inglés"),
                        QStringLiteral("D"), 100),
        RasgoEvaluacion(QStringLiteral("r5"), QStringLiteral("g"), QStringLiteral("Ingles II"),
                        QStringLiteral("E"), 100)};
    QList<Evidencia> evidencias;
    for (const QString& id : QStringList({"r1", "r1", "r2", "r3", "r4", "r5"}))
        evidencias.append(Evidencia(id + QString::number(evidencias.size()), id, QStringLiteral("g"), 1,
                                    QStringLiteral("E"), std::nullopt, QDateTime()));
    const QString ana = QStringLiteral("ana");
    const GradeIndex grades = indexFirstGrades({
        Calificacion(QStringLiteral("c0"), QStringLiteral("r10"), ana, 10.0),
        Calificacion(QStringLiteral("c1"), QStringLiteral("r11"), ana, -1.0), // not counted
        Calificacion(QStringLiteral("c2"), QStringLiteral("r22"), ana, 5.0),
        Calificacion(QStringLiteral("c3"), QStringLiteral("r22"), ana, 9.0), // a later duplicate
        Calificacion(QStringLiteral("c4"), QStringLiteral("r33"), ana, -2.0),
        Calificacion(QStringLiteral("c5"), QStringLiteral("r44"), ana, 6.0),
        Calificacion(QStringLiteral("c6"), QStringLiteral("r55"), ana, 8.0),
    });
    // Percentages play no part: (10 + 5) / 2, and the trait with only a negative grade is left out.
    EXPECT_DOUBLE_EQ(*calcularPromedioCampo(ana, QStringLiteral("LENGUAJES"), rasgos, evidencias, grades),
                     7.5);
    // "INGLÉ" and "INGLES" both count for English.
    EXPECT_DOUBLE_EQ(*calcularPromedioCampo(ana, QStringLiteral("INGLES"), rasgos, evidencias, grades), 7.0);
    EXPECT_FALSE(calcularPromedioCampo(ana, QStringLiteral("SABERES"), rasgos, evidencias, grades));
    EXPECT_FALSE(calcularPromedioCampo(QStringLiteral("luis"), QStringLiteral("LENGUAJES"), rasgos,
                                       evidencias, grades));
}

TEST(Concentrado, LenguajesCountsTwiceInTheOverallAverage) {
    Fixture f;
    f.grade(QStringLiteral("ana"), 0, 10.0); // Lenguajes: ESPAÑOL and ARTES
    f.grade(QStringLiteral("ana"), 4, 4.0);  // Inglés: INGLES
    f.grade(QStringLiteral("luis"), 1, 7.0); // Saberes: QUIMICA and MATEMAT.
    const ConcentradoSummary summary =
        computeConcentrado({alumno(QStringLiteral("ana")), alumno(QStringLiteral("luis"))},
                           NameFormat::tipoOracion, f.rasgos, f.evidencias, f.calificaciones);
    ASSERT_EQ(summary.rows.size(), 2);
    const ConcentradoRow& ana = summary.rows.at(0);
    EXPECT_EQ(ana.nombre, QStringLiteral("Pérez Ana"));
    EXPECT_EQ(ana.subjects,
              (QList<std::optional<double>>{10.0, 10.0, 4.0, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_DOUBLE_EQ(ana.promedio, 8.0);
    // Each subject's mean over the students who have a value; none where nobody has one.
    EXPECT_EQ(summary.subjectAverages,
              (QList<std::optional<double>>{10.0, 10.0, 4.0, 7.0, 7.0, std::nullopt, std::nullopt,
                                            std::nullopt, std::nullopt}));
}

TEST(Concentrado, RankingAndRates) {
    Fixture f;
    const std::pair<const char*, double> lenguajes[] = {{"s1", 9.0}, {"s2", 7.0},  {"s3", 6.0},
                                                        {"s4", 6.0}, {"s5", 10.0}, {"s6", 5.0}};
    QList<Alumno> alumnos = {alumno(QStringLiteral("s0"))}; // no grade at all
    for (const auto& [id, valor] : lenguajes) {
        alumnos.append(alumno(QString::fromLatin1(id)));
        f.grade(QString::fromLatin1(id), 0, valor);
    }
    const ConcentradoSummary summary =
        computeConcentrado(alumnos, NameFormat::mayusculas, f.rasgos, f.evidencias, f.calificaciones);
    EXPECT_TRUE(summary.rows.at(0).subjects.at(0) == std::nullopt);
    EXPECT_DOUBLE_EQ(summary.rows.at(0).promedio, 0.0);

    QStringList order;
    for (const RankingEntry& entry : summary.ranking)
        order.append(entry.nombre);
    // Equal averages keep the register order (S3 before S4); S0 is left out.
    EXPECT_EQ(order, QStringList({"PÉREZ S5", "PÉREZ S1", "PÉREZ S2", "PÉREZ S3", "PÉREZ S4", "PÉREZ S6"}));
    EXPECT_EQ(topRanking(summary.ranking).size(), 5);
    EXPECT_EQ(topRanking(summary.ranking.mid(0, 3)).size(), 3);
    EXPECT_EQ(rateText(summary.aprobacion), QStringLiteral("83.3%"));
    EXPECT_EQ(rateText(summary.reprobacion), QStringLiteral("16.7%"));

    const ConcentradoSummary empty = computeConcentrado(
        {alumno(QStringLiteral("s0"))}, NameFormat::mayusculas, f.rasgos, f.evidencias, f.calificaciones);
    EXPECT_TRUE(empty.ranking.isEmpty());
    EXPECT_EQ(rateText(empty.aprobacion), QStringLiteral("0.0%"));
    EXPECT_EQ(rateText(empty.reprobacion), QStringLiteral("0.0%"));
    EXPECT_EQ(rateText(100.0), QStringLiteral("100.0%"));
    EXPECT_TRUE(computeConcentrado({}, NameFormat::mayusculas, f.rasgos, f.evidencias, f.calificaciones)
                    .rows.isEmpty());
}

TEST(Concentrado, HeaderTexts) {
    ConcentradoHeaderInput input;
    input.estado = QStringLiteral("Veracruz");
    input.escuelaNombre = QStringLiteral("Benito Juárez");
    input.escuelaClave = QStringLiteral("30ETV0001A");
    input.cicloEscolar = QStringLiteral("2025-2026");
    input.grupoNombre = QStringLiteral("1° a - 2025-2026");
    input.docente = QStringLiteral("María López");
    input.trimestre = 2;
    const ConcentradoHeader header = concentradoHeader(input);
    EXPECT_EQ(
        header.lines,
        QStringList({"SERVICIOS EDUCATIVOS DE VERACRUZ.", "DEPARTAMENTO DE TELESECUNDARIAS.",
                     "ESCUELA TELESECUNDARIA \"BENITO JUÁREZ\"   CLAVE: 30ETV0001A  ZONA   SECTOR: ",
                     "CURSO ESCOLAR 2025-2026",
                     "CONCENTRADO DE CALIFICACIONES DEL GRUPO \"1° A\" - 2025-2026   DOCENTE: MARÍA LÓPEZ"}));
    EXPECT_EQ(header.trimestre, QStringLiteral("SEGUNDO\nTRIMESTRE"));

    input.grupoNombre = QStringLiteral("3b");
    EXPECT_TRUE(concentradoHeader(input).lines.at(4).startsWith(
        QStringLiteral("CONCENTRADO DE CALIFICACIONES DEL GRUPO \"3B\" - ")));
}

} // namespace
} // namespace tavoru
