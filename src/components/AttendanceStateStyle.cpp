/*
 * Maps an attendance state to its letter, label and three colours; the texts come from shared
 * helpers and the colours are chosen here.
 */
#include "AttendanceStateStyle.h"

#include "AttendanceMarks.h"

namespace tavoru {

AttendanceStateStyle attendanceStateStyle(EstadoAsistencia estado) {
    AttendanceStateStyle style{letter(estado), estadoLabel(estado), {}, {}, {}};
    // A value outside the four cases would keep its texts but leave all three colours invalid, as
    // they start.
    switch (estado) {
    case EstadoAsistencia::presente:
        style.gridColor = style.dialogColor = QColor(0x43A047);
        style.dialogLegendColor = QColor(0x4CAF50);
        break;
    case EstadoAsistencia::falta:
        style.gridColor = style.dialogColor = QColor(0xE53935);
        style.dialogLegendColor = QColor(0xF44336);
        break;
    case EstadoAsistencia::retardo:
        // Only here do the grid and dialog colours differ, so they are set separately.
        style.gridColor = QColor(0xFFA000);
        style.dialogColor = QColor(0xF57C00);
        style.dialogLegendColor = QColor(0xFF9800);
        break;
    case EstadoAsistencia::justificado:
        style.gridColor = style.dialogColor = QColor(0x1E88E5);
        style.dialogLegendColor = QColor(0x2196F3);
        break;
    }
    return style;
}

} // namespace tavoru
