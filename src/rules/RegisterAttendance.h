#pragma once

#include "Asistencia.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavoru {

// One month of the attendance sheet: its weekdays inside the period.
struct AttendanceMonthBlock {
    int year = 0;
    int month = 0;
    QList<QDate> days; // Monday to Friday, in order; holidays are not removed
};

// One block per calendar month from the period's first to its last day (crossing year ends); months
// without a weekday in the period are left out. An inverted or invalid period gives no block.
QList<AttendanceMonthBlock> attendanceMonthBlocks(const QDate& first, const QDate& last);

// "MES: ENERO ( 15 DIAS )".
QString attendanceBlockTitle(const AttendanceMonthBlock& block);
// The day column's heading: "05/01/2026".
QString attendanceDayHeader(const QDate& day);
// The sheet row of block `blockIndex`'s title: the first at row 3, each block taking its title, its
// header, one row per student and three empty rows.
int attendanceBlockTitleRow(int blockIndex, int studentCount);

// Each student's first mark of each day, in list order.
using FirstMarks = QHash<QString, QHash<QDate, EstadoAsistencia>>;
FirstMarks firstMarksByStudent(const QList<Asistencia>& asistencias);

// "/" for falta, "*" for retardo, "." for presente, justificado and a day without a mark.
QString attendanceSymbol(std::optional<EstadoAsistencia> estado);

struct AttendanceRow {
    QStringList symbols;   // one per day of the block
    int asistencias = 0;   // days not marked "/"
    int inasistencias = 0; // days marked "/"
};
AttendanceRow attendanceRow(const FirstMarks& marks, const QString& alumnoId, const QList<QDate>& days);

} // namespace tavoru
