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

// One evidence of the trimester as the student's record lists it.
struct StudentEvidenceGrade {
    QString evidencia;
    QString campo;
    std::optional<double> calificacion; // none: not graded yet
};

// The student's record of one trimester.
struct StudentTrimesterRecord {
    int trimestre = 1;
    QDate desde; // the calendar's trimester
    QDate hasta;
    StudentAttendanceSummary asistencia;
    StudentTrimesterGrades calificaciones;
    QList<StudentEvidenceGrade> evidencias; // field by field, in the trimester page's order
    QString observacion;                    // the teacher's note; empty without one
};

// What one student's record is built from.
struct StudentRecordInput {
    Alumno alumno;
    CalendarioEscolar calendario;               // the calendar in force: the school year and its trimesters
    QList<Asistencia> asistencias;              // the group's marks of the school year (others are ignored)
    QList<RasgoEvaluacion> rasgos;              // the group's traits
    std::array<QList<Evidencia>, 3> evidencias; // per trimester
    MapaCalificaciones calificaciones;          // the grades of those evidences
    std::array<QString, 3> observaciones;       // the notes of the three trimesters
};

// The student's record: the school year's attendance month by month and in total, and each
// trimester's attendance, field averages, evidences and note.
struct StudentRecordData {
    Alumno alumno;
    QList<MonthAttendance> meses;
    StudentAttendanceSummary anual;
    std::array<StudentTrimesterRecord, 3> trimestres;
};

StudentRecordData buildStudentRecord(const StudentRecordInput& input);

} // namespace tavoru
