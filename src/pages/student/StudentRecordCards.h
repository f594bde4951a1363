#pragma once

#include "StudentRecord.h"

#include <QFrame>
#include <QString>

namespace tavoru {

// The student's own data: name, enrolment number, CURP, gender, age and group.
QWidget* buildDatosAlumno(const Alumno& alumno, const QString& grupoNombre, const QColor& primary);

// "Asistencia del ciclo escolar": the year's figures, the monthly chart and the month-by-month table.
QWidget* buildAsistenciaCiclo(const StudentRecordData& record);

// The parts of a trimester's card that only show figures: the field averages chart, the general
// average with its band, the attendance and the evidences with the student's grades.
QWidget* buildTrimestreFiguras(const StudentTrimesterRecord& trimestre);

// A white card with a bold title, for the record's blocks.
QFrame* makeRecordCard(const QString& objectName, const QString& title, QWidget* parent = nullptr);

} // namespace tavoru
