#pragma once

#include "Asistencia.h"
#include "CalendarioEscolar.h"
#include "FieldAverages.h"
#include "TrimesterStatistics.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tavoru {

// One student's attendance over a period, for the student's record and the parents' report. Each day
// counts the student's first mark of it, as the register's attendance sheet does; the percentage is
// the trimester page's rule applied to those marks.
struct StudentAttendanceSummary {
    int asistencias = 0; // marked presente, retardo or justificado: all count as attended
    int faltas = 0;
    int retardos = 0;
    int justificados = 0;
    // None when the student has no mark in the period: the screens show "Sin datos", never 0.
    std::optional<double> porcentaje;

    bool operator==(const StudentAttendanceSummary&) const = default;
};

// The summary of `alumnoId`'s marks dated from `first` to `last`, both included. Marks of other
// students are ignored; an invalid or inverted period has no marks.
StudentAttendanceSummary studentAttendanceSummary(const QString& alumnoId,
                                                  const QList<Asistencia>& asistencias, const QDate& first,
                                                  const QDate& last);

struct MonthAttendance {
    int year = 0;
    int month = 0;
    StudentAttendanceSummary summary;

    bool operator==(const MonthAttendance&) const = default;
};

// One entry per calendar month of the school year (the first trimester's first day to the third's
// last), each counting only the days of the month inside the year. A calendar without a valid year
// gives no month.
QList<MonthAttendance> schoolYearAttendanceByMonth(const QString& alumnoId,
                                                   const QList<Asistencia>& asistencias,
                                                   const CalendarioEscolar& calendario);

struct StudentFieldAverage {
    QString campo;
    std::optional<double> promedio;     // the trimester page's field average; none without grades
    std::optional<Desempeno> desempeno; // the band of that average; none without it
};

struct StudentTrimesterGrades {
    std::array<StudentFieldAverage, 5> campos; // in the order of camposFormativos()
    // The plain mean of the field averages that exist, as the statistics tab takes it; none when the
    // student has no field average (and is then left out of the statistics).
    std::optional<double> promedioGeneral;
    std::optional<Desempeno> desempenoGeneral;
};

// The five field averages of one student in one trimester, from the trimester's evidences and the
// grade holder's map, computed by the statistics tab's own rule. Deleted traits and evidences do
// not count, as on the trimester page.
StudentTrimesterGrades studentTrimesterGrades(const Alumno& alumno, const QList<RasgoEvaluacion>& rasgos,
                                              const QList<Evidencia>& evidencias,
                                              const MapaCalificaciones& calificaciones);

} // namespace tavoru
