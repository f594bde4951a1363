#include "Concentrado.h"

#include "RegisterOptions.h"
#include "Rounding.h"

#include <algorithm>

namespace tavoru {

const QList<ConcentradoHeading>& concentradoHeadings() {
    static const QList<ConcentradoHeading> headings = {
        {QStringLiteral("LENGUAJES"),
         QStringLiteral("#FF0000"),
         QStringLiteral("#FFFFFF"),
         {{QStringLiteral("ESPAÑOL"), QStringLiteral("LENGUAJES")},
          {QStringLiteral("ARTES"), QStringLiteral("LENGUAJES")},
          {QStringLiteral("INGLES"), QStringLiteral("INGLES")}}},
        {QStringLiteral("SABERES Y\nPENSAMIENTO CIENTÍFICO"),
         QStringLiteral("#00B0F0"),
         QStringLiteral("#000000"),
         {{QStringLiteral("QUIMICA"), QStringLiteral("SABERES")},
          {QStringLiteral("MATEMAT."), QStringLiteral("SABERES")}}},
        {QStringLiteral("ÉTICA, NATURALEZA\nY SOCIEDADES"),
         QStringLiteral("#92D050"),
         QStringLiteral("#000000"),
         {{QStringLiteral("HISTORIA"), QStringLiteral("TICA")},
          {QStringLiteral("F.C.E."), QStringLiteral("TICA")}}},
        {QStringLiteral("DE LO HUMANO Y LO\nCOMUNITARIO"),
         QStringLiteral("#7030A0"),
         QStringLiteral("#FFFFFF"),
         {{QStringLiteral("TECNOLOGIA"), QStringLiteral("HUMANO")},
          {QStringLiteral("EDUC. FIS."), QStringLiteral("HUMANO")}}},
    };
    return headings;
}

QList<ConcentradoSubject> concentradoSubjects() {
    QList<ConcentradoSubject> subjects;
    for (const ConcentradoHeading& heading : concentradoHeadings())
        subjects.append(heading.subjects);
    return subjects;
}

namespace {

bool matchesKey(const QString& campoFormativo, const QString& key) {
    const QString upper = campoFormativo.toUpper();
    if (key == u"INGLES")
        return upper.contains(u"INGLES") || upper.contains(u"INGLÉ");
    return upper.contains(key);
}

} // namespace

std::optional<double> calcularPromedioCampo(const QString& alumnoId, const QString& key,
                                            const QList<RasgoEvaluacion>& rasgos,
                                            const QList<Evidencia>& evidencias, const GradeIndex& grades) {
    QList<double> traitMeans;
    for (const RasgoEvaluacion& rasgo : rasgos) {
        if (!matchesKey(rasgo.campoFormativo(), key))
            continue;
        QList<double> counted;
        for (const Evidencia& evidencia : evidencias) {
            if (evidencia.rasgoId() != rasgo.id())
                continue;
            const std::optional<double> grade = gradeOf(grades, evidencia.id(), alumnoId);
            if (grade && *grade >= 0.0)
                counted.append(*grade);
        }
        if (!counted.isEmpty())
            traitMeans.append(meanOrZero(counted));
    }
    if (traitMeans.isEmpty())
        return std::nullopt;
    return meanOrZero(traitMeans);
}

ConcentradoSummary computeConcentrado(const QList<Alumno>& alumnos, NameFormat formato,
                                      const QList<RasgoEvaluacion>& rasgos,
                                      const QList<Evidencia>& evidencias,
                                      const QList<Calificacion>& calificaciones) {
    const GradeIndex grades = indexFirstGrades(calificaciones);
    const QList<ConcentradoSubject> subjects = concentradoSubjects();
    ConcentradoSummary summary;
    QList<QList<double>> perSubject(subjects.size());
    for (const Alumno& alumno : alumnos) {
        ConcentradoRow row;
        row.nombre = applyNameFormat(alumno.nombreCompleto(), formato);
        for (qsizetype s = 0; s < subjects.size(); ++s) {
            const std::optional<double> value =
                calcularPromedioCampo(alumno.id(), subjects.at(s).key, rasgos, evidencias, grades);
            row.subjects.append(value);
            if (value)
                perSubject[s].append(*value);
        }
        row.promedio = meanOfPresent(row.subjects);
        if (row.promedio > 0.0)
            summary.ranking.append({row.nombre, row.promedio});
        summary.rows.append(row);
    }
    for (const QList<double>& values : perSubject) {
        const double mean = meanOrZero(values);
        summary.subjectAverages.append(mean > 0.0 ? std::optional<double>(mean) : std::nullopt);
    }
    std::stable_sort(summary.ranking.begin(), summary.ranking.end(),
                     [](const RankingEntry& a, const RankingEntry& b) { return a.promedio > b.promedio; });
    if (!summary.ranking.isEmpty()) {
        const auto aprobados = std::count_if(summary.ranking.cbegin(), summary.ranking.cend(),
                                             [](const RankingEntry& entry) { return entry.promedio >= 6.0; });
        const double total = static_cast<double>(summary.ranking.size());
        summary.aprobacion = static_cast<double>(aprobados) / total * 100.0;
        summary.reprobacion = static_cast<double>(summary.ranking.size() - aprobados) / total * 100.0;
    }
    return summary;
}

QList<RankingEntry> topRanking(const QList<RankingEntry>& ranking, int count) {
    return ranking.mid(0, std::max(0, count));
}

QString rateText(double percent) {
    return QString::number(roundToOneDecimal(percent), 'f', 1) + QLatin1Char('%');
}

QString grupoEnEncabezado(const QString& grupoNombre) {
    const qsizetype cut = grupoNombre.indexOf(QStringLiteral(" - "));
    return (cut < 0 ? grupoNombre : grupoNombre.left(cut)).toUpper();
}

ConcentradoHeader concentradoHeader(const ConcentradoHeaderInput& input) {
    const QChar quote = QLatin1Char('"');
    const QString grupo = grupoEnEncabezado(input.grupoNombre);
    ConcentradoHeader header;
    header.lines = {
        QStringLiteral("SERVICIOS EDUCATIVOS DE ") + input.estado.toUpper() + QLatin1Char('.'),
        QStringLiteral("DEPARTAMENTO DE TELESECUNDARIAS."),
        QStringLiteral("ESCUELA TELESECUNDARIA ") + quote + input.escuelaNombre.toUpper() + quote +
            QStringLiteral("   CLAVE: ") + input.escuelaClave + QStringLiteral("  ZONA ") +
            input.escuelaZona + QStringLiteral("  SECTOR: ") + input.escuelaSector,
        QStringLiteral("CURSO ESCOLAR ") + input.cicloEscolar,
        QStringLiteral("CONCENTRADO DE CALIFICACIONES DEL GRUPO ") + quote + grupo + quote +
            QStringLiteral(" - ") + input.cicloEscolar + QStringLiteral("   DOCENTE: ") +
            input.docente.toUpper(),
    };
    header.trimestre = trimestreOrdinal(input.trimestre) + QStringLiteral("\nTRIMESTRE");
    return header;
}

} // namespace tavoru
