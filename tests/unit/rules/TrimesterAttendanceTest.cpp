/*
 * Checks the attendance percentage of a trimester and the texts shown for it. A list of records
 * gives an optional percentage, which is empty when there are no records, and that same optional
 * goes on to the card and the statistics text. The tests keep "no data" apart from a real 0%.
 */
#include "TrimesterAttendance.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

// Ids and dates come from the position: the first mark is m1 on 1 September, the second m2 on the
// 2nd. September has 30 days, so a longer list would get invalid dates.
QList<Asistencia> marks(std::initializer_list<EstadoAsistencia> estados) {
    QList<Asistencia> list;
    for (EstadoAsistencia estado : estados) {
        const int day = int(list.size()) + 1;
        list.append(Asistencia(QStringLiteral("m%1").arg(day), QStringLiteral("g"), QStringLiteral("a"),
                               QDate(2025, 9, day), estado));
    }
    return list;
}

TEST(TrimesterAttendance, OnlyAbsencesCountAgainstAttendance) {
    using E = EstadoAsistencia;
    struct Case {
        const char* name;
        QList<Asistencia> registros;
        std::optional<double> percent;
        const char* card;
        const char* stat;
    };
    // Late and excused marks count as attended, so 3 of 4 records give 75%. Two of three give
    // 66.666…, which the texts round to 66.7.
    const Case cases[] = {
        {"no records", {}, std::nullopt, "Sin registros", "Sin datos"},
        {"every record an absence", marks({E::falta, E::falta}), 0.0, "0.0% Promedio", "0.0%"},
        {"late and excused attend", marks({E::presente, E::retardo, E::justificado, E::falta}), 75.0,
         "75.0% Promedio", "75.0%"},
        {"all attended", marks({E::presente, E::retardo}), 100.0, "100.0% Promedio", "100.0%"},
        {"two of three", marks({E::presente, E::falta, E::presente}), 200.0 / 3.0, "66.7% Promedio", "66.7%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> percent = porcentajeAsistencia(c.registros);
        // Must stop the test on a mismatch, because *c.percent below may only be read when it
        // holds a value.
        ASSERT_EQ(percent.has_value(), c.percent.has_value());
        if (percent) {
            EXPECT_DOUBLE_EQ(*percent, *c.percent);
        }
        EXPECT_EQ(attendanceCardTexts(false, percent, 2).valor, QString::fromUtf8(c.card));
        EXPECT_EQ(attendanceStatText(percent), QString::fromUtf8(c.stat));
    }
}

TEST(TrimesterAttendance, CardBadgeFollowsLoadingAndData) {
    // Loading takes priority: the 80.0 passed in must not show up in the texts.
    EXPECT_EQ(attendanceCardTexts(true, 80.0, 2),
              (AttendanceCardTexts{QStringLiteral("..."), QStringLiteral("Calculando...")}));
    EXPECT_EQ(attendanceCardTexts(false, std::nullopt, 2),
              (AttendanceCardTexts{QStringLiteral("Sin datos"), QStringLiteral("Sin registros")}));
    // A percentage of 0.0 is data, so the badge names the trimester from the third argument
    // instead of "Sin datos".
    EXPECT_EQ(attendanceCardTexts(false, 0.0, 3).badge, QStringLiteral("Trimestre 3"));
}

} // namespace
} // namespace tavoru
