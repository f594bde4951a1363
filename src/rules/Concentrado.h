#pragma once

#include "Alumno.h"
#include "FieldGrades.h"
#include "RegisterNames.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavoru {

// One subject column of the concentrate and the key that finds its field.
struct ConcentradoSubject {
    QString nombre;
    QString key;
};
// One heading of row 8 and the subjects under it.
struct ConcentradoHeading {
    QString titulo; // "\n" marks the line break
    QString fill;
    QString font;
    QList<ConcentradoSubject> subjects;
};
// The official form's four headings; their nine subjects fill columns 3 to 11 in order.
const QList<ConcentradoHeading>& concentradoHeadings();
// The nine subjects in column order.
QList<ConcentradoSubject> concentradoSubjects();

// The unweighted field average of one student for the traits whose upper-case campoFormativo contains
// the key ("INGLES" also matches "INGLÉ"): the mean of the trait means of the grades that are 0 or more.
// Traits without evidences or counted grades are left out; none when no trait contributes.
std::optional<double> calcularPromedioCampo(const QString& alumnoId, const QString& key,
                                            const QList<RasgoEvaluacion>& rasgos,
                                            const QList<Evidencia>& evidencias, const GradeIndex& grades);

struct ConcentradoRow {
    QString nombre;                        // formatted
    QList<std::optional<double>> subjects; // one per subject column, unrounded
    double promedio = 0.0; // mean over the subject cells with a value (Lenguajes counts twice); 0 when none
};

struct RankingEntry {
    QString nombre;
    double promedio = 0.0;
};

struct ConcentradoSummary {
    QList<ConcentradoRow> rows;                   // in the given student order
    QList<std::optional<double>> subjectAverages; // none where the mean is not above 0 ("-")
    QList<RankingEntry> ranking; // students averaging above 0, best first; ties keep the student order
    double aprobacion = 0.0;     // percent of the ranking averaging 6 or more; 0 without a ranking
    double reprobacion = 0.0;
};

// Everything the concentrate shows, for students already in register order.
ConcentradoSummary computeConcentrado(const QList<Alumno>& alumnos, NameFormat formato,
                                      const QList<RasgoEvaluacion>& rasgos,
                                      const QList<Evidencia>& evidencias,
                                      const QList<Calificacion>& calificaciones);

// The best `count` of the ranking (fewer when the ranking is shorter).
QList<RankingEntry> topRanking(const QList<RankingEntry>& ranking, int count = 5);

// "83.3%": rounded to one decimal and always written with one decimal digit.
QString rateText(double percent);

// The texts of the heading block.
struct ConcentradoHeader {
    QStringList lines; // rows 2 to 6
    QString trimestre; // the merged cell: ordinal, line break, "TRIMESTRE"
};
struct ConcentradoHeaderInput {
    QString estado;
    QString escuelaNombre;
    QString escuelaClave;
    QString escuelaZona;
    QString escuelaSector;
    QString cicloEscolar;
    QString grupoNombre;
    QString docente;
    int trimestre = 1;
};
ConcentradoHeader concentradoHeader(const ConcentradoHeaderInput& input);
// Rows 2 to 5 of the heading name the state, the department, the school and the school year.
inline constexpr qsizetype kConcentradoSchoolLines = 4;
// The group as the heading names it: its name without the school year, in upper case.
QString grupoEnEncabezado(const QString& grupoNombre);

} // namespace tavoru
