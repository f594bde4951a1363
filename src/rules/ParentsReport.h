#pragma once

#include "Alumno.h"
#include "Asistencia.h"
#include "Concentrado.h"
#include "Evidencia.h"
#include "FieldAverages.h"
#include "RasgoEvaluacion.h"
#include "StudentRecord.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavoru {

// One page of the parents' report: one student's trimester.
struct ParentsReportStudent {
    QString alumnoId;
    QString nombre; // surnames then given names, as the teacher typed them
    StudentAttendanceSummary asistencia;
    StudentTrimesterGrades calificaciones;
    QString observacion; // the teacher's note of the trimester; empty without one
};

// The whole report: the register's heading and one page per active student, in register order.
struct ParentsReport {
    QStringList escuela;     // the concentrate's heading lines of the state, department, school and year
    QString grupoLinea;      // GRUPO: PRIMER GRADO "A"   DOCENTE: …
    QString trimestreTitulo; // "PRIMER TRIMESTRE"
    QString docente;
    QString grupoNombre;
    int trimestre = 1;
    QDate desde; // the trimester's days, as the trimester page counts its attendance
    QDate hasta;
    QList<ParentsReportStudent> alumnos;
};

// What the report is built from: the group's records of the trimester.
struct ParentsReportInput {
    ConcentradoHeaderInput encabezado;
    QString grupoNombre;
    QList<Alumno> alumnos; // deleted students are left out
    QList<Asistencia> asistencias;
    QDate desde;
    QDate hasta;
    QList<RasgoEvaluacion> rasgos;
    QList<Evidencia> evidencias;
    MapaCalificaciones calificaciones;
    QHash<QString, QString> observaciones; // student id → the trimester's note
    std::optional<QString> soloAlumnoId;   // one student's report; none: the whole group
};

// The report's pages, computed by the trimester page's own rules (field averages, bands, attendance
// percentage), so a parent's page never disagrees with the screen or the register.
ParentsReport buildParentsReport(const ParentsReportInput& input);

// The texts of one page. A student without marks or grades reads "Sin datos", never 0.
QString reporteConteo(int count, const StudentAttendanceSummary& summary);
QString reportePorcentaje(const std::optional<double>& porcentaje); // "92.5%" or "Sin datos"
QString reportePromedio(const std::optional<double>& promedio);     // "8.5" or "Sin datos"
QString reporteDesempeno(const std::optional<Desempeno>& banda);    // the word, or "Sin datos"
// "Del 1 Sep 2026 al 27 Nov 2026"; empty when either day is missing
QString reportePeriodo(const QDate& desde, const QDate& hasta);

} // namespace tavoru
