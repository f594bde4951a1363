#include "AttendanceStateStyle.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(AttendanceStateStyle, EachStateHasItsLetterLabelAndTheShadeOfEachScreen) {
    struct Row {
        EstadoAsistencia estado;
        const char* letter;
        const char* label;
        QRgb grid;
        QRgb dialog;
        QRgb dialogLegend;
    };
    const Row rows[] = {
        {EstadoAsistencia::presente, "P", "Presente", 0x43A047, 0x43A047, 0x4CAF50},
        {EstadoAsistencia::falta, "F", "Falta", 0xE53935, 0xE53935, 0xF44336},
        {EstadoAsistencia::retardo, "R", "Retardo", 0xFFA000, 0xF57C00, 0xFF9800},
        {EstadoAsistencia::justificado, "J", "Justificado", 0x1E88E5, 0x1E88E5, 0x2196F3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const AttendanceStateStyle style = attendanceStateStyle(row.estado);
        EXPECT_EQ(style.letter, QLatin1String(row.letter));
        EXPECT_EQ(style.label, QString::fromUtf8(row.label));
        EXPECT_EQ(style.gridColor, QColor(row.grid));
        EXPECT_EQ(style.dialogColor, QColor(row.dialog));
        EXPECT_EQ(style.dialogLegendColor, QColor(row.dialogLegend));
    }
}

} // namespace
} // namespace tavoru
