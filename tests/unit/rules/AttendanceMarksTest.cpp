#include "AttendanceMarks.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

Asistencia mark(const QString& id, const QString& alumno, QDate fecha, EstadoAsistencia estado) {
    return Asistencia(id, QStringLiteral("g"), alumno, fecha, estado);
}

TEST(AttendanceMarks, ReusesTheIdOfTheSameDayOnlyAndNumbersTheRest) {
    const QDate day(2026, 3, 10);
    MapaAsistencias stored;
    stored[QStringLiteral("a")].insert(
        10, mark(QStringLiteral("m-a"), QStringLiteral("a"), day, EstadoAsistencia::falta));
    // Day 10 of another month, as a holder still holding February would give it.
    stored[QStringLiteral("b")].insert(10, mark(QStringLiteral("m-b-feb"), QStringLiteral("b"),
                                                QDate(2026, 2, 10), EstadoAsistencia::retardo));
    int next = 0;
    const auto newId = [&next] { return QStringLiteral("new-%1").arg(++next); };

    const QList<Asistencia> marks = marksToSave(QStringLiteral("g"),
                                                {{QStringLiteral("a"), day, EstadoAsistencia::presente},
                                                 {QStringLiteral("b"), day, EstadoAsistencia::justificado},
                                                 {QStringLiteral("c"), day, EstadoAsistencia::falta}},
                                                stored, newId);

    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks[0].id(), QStringLiteral("m-a"));
    EXPECT_EQ(marks[0].estado(), EstadoAsistencia::presente);
    EXPECT_EQ(marks[1].id(), QStringLiteral("new-1"));
    EXPECT_EQ(marks[2].id(), QStringLiteral("new-2"));
    for (const Asistencia& saved : marks) {
        EXPECT_EQ(saved.grupoId(), QStringLiteral("g"));
        EXPECT_EQ(saved.fecha(), day);
    }
    EXPECT_EQ(markOn(stored, QStringLiteral("b"), day), nullptr);
    EXPECT_EQ(markOn(stored, QStringLiteral("zz"), day), nullptr);
}

} // namespace
} // namespace tavoru
