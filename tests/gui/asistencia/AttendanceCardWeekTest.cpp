// The attendance card's week strip and day summary: months, school calendar, suspensions.
#include "AsistenciaCompletaPage.h"
#include "AttendanceCard.h"
#include "AttendanceCardTestSupport.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace tavoru;
using namespace tavoru::test;

namespace {

using AttendanceCardWeekTest = AttendanceCardFixture;

TEST_F(AttendanceCardWeekTest, ClickingADayOfTheOtherMonthLoadsThatMonthFirst) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    const Alumno beto = seedAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    seedMark(ana, QDate(2025, 9, 29), EstadoAsistencia::presente);
    seedMark(beto, QDate(2025, 9, 29), EstadoAsistencia::presente);
    seedMark(ana, kToday, EstadoAsistencia::falta);
    // Same day of the month as a tile of September: must never show on it.
    seedMark(beto, QDate(2025, 10, 29), EstadoAsistencia::falta);
    openDashboard();

    QStringList days;
    for (const QDate& fecha :
         {QDate(2025, 9, 29), QDate(2025, 9, 30), kToday, QDate(2025, 10, 2), QDate(2025, 10, 3)})
        days.append(tile(fecha) ? tileShows(fecha) : QStringLiteral("<none>"));
    EXPECT_EQ(days, (QStringList{"—", "—", "0%", "—", "—"})) << "October is loaded";
    EXPECT_EQ(findVisible<QLabel>(dashboard, QStringLiteral("weekLabel"))->text(),
              QStringLiteral("Sep 2025"));
    EXPECT_EQ(tile(QDate(2025, 10, 4)), nullptr) << "no weekend in the strip";

    clickTile(QDate(2025, 9, 29));
    ASSERT_TRUE(waitUntil([&] { return tileShows(QDate(2025, 9, 29)) == QStringLiteral("100%"); }));
    EXPECT_EQ(summaryTitle(), QStringLiteral("Asistencia 29/9"));
    EXPECT_EQ(stat(QStringLiteral("statAsistentes")), 2);
    EXPECT_EQ(tileShows(kToday), QStringLiteral("—")) << "September is loaded now";
    EXPECT_EQ(dashboard->selectedDate().date(), QDate(2025, 9, 29));

    clickTile(kToday);
    ASSERT_TRUE(waitUntil([&] { return tileShows(kToday) == QStringLiteral("0%"); }));
    EXPECT_EQ(summaryTitle(), QStringLiteral("Asistencia Hoy"));
    EXPECT_EQ(tileShows(QDate(2025, 9, 29)), QStringLiteral("—"));
}

TEST_F(AttendanceCardWeekTest, VacationWeekdayCannotTakeAttendance) {
    seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    openDashboard();
    clickButton(QStringLiteral("nextWeekButton"));
    clickButton(QStringLiteral("nextWeekButton"));
    ASSERT_TRUE(waitUntil([&] { return tile(QDate(2025, 10, 14)) != nullptr; }));
    EXPECT_EQ(findVisible<QLabel>(dashboard, QStringLiteral("weekLabel"))->text(),
              QStringLiteral("Oct 2025"));
    EXPECT_EQ(tileShows(QDate(2025, 10, 13)), QStringLiteral("Vacaciones"));
    EXPECT_EQ(tileShows(QDate(2025, 10, 17)), QStringLiteral("Vacaciones"));
    EXPECT_EQ(summaryTitle(), QStringLiteral("Asistencia Hoy")) << "moving the week keeps the selected day";

    clickTile(QDate(2025, 10, 14));
    ASSERT_TRUE(waitUntil([&] { return summaryTitle() == QStringLiteral("Asistencia 14/10"); }));
    ASSERT_NE(button(QStringLiteral("tomarAsistenciaButton")), nullptr);
    EXPECT_FALSE(button(QStringLiteral("tomarAsistenciaButton"))->isEnabled());
    EXPECT_EQ(button(QStringLiteral("suspenderClaseButton")), nullptr);
    EXPECT_EQ(findVisible<QLabel>(dashboard, QStringLiteral("inhabilTag"))->text(),
              QStringLiteral("Vacaciones"));

    clickButton(QStringLiteral("previousWeekButton"));
    ASSERT_TRUE(waitUntil([&] { return tile(QDate(2025, 10, 6)) != nullptr; }));
    EXPECT_EQ(tileShows(QDate(2025, 10, 6)), QStringLiteral("—"));
}

TEST_F(AttendanceCardWeekTest, SuspensionAndResumptionShowOnTheCardAndTheStrip) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    seedMark(ana, kToday, EstadoAsistencia::presente);
    openDashboard();
    EXPECT_EQ(tileShows(kToday), QStringLiteral("100%"));

    clickButton(QStringLiteral("suspenderClaseButton"));
    auto* dialog = openDialog<SuspendClassDialog>(QStringLiteral("suspendClassDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("suspendClassText"))->text(),
              QStringLiteral("Marcar el 1/10/2025 como una excepción en el calendario."));
    auto* motivo = dialog->findChild<QLineEdit*>(QStringLiteral("motivoField"));
    auto* guardar = dialog->findChild<QPushButton*>(QStringLiteral("guardarSuspensionButton"));
    EXPECT_EQ(dialog->focusWidget(), motivo);
    QTest::keyClicks(motivo, QStringLiteral("   "));
    QTest::mouseClick(guardar, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "a blank reason keeps the dialog open";
    EXPECT_TRUE(scope().get<CalendarioProvider>().util().isHabil(kToday));
    motivo->setText(QString(60, u'x'));
    EXPECT_EQ(motivo->text().size(), 50);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("motivoCounter"))->text(), QStringLiteral("50/50"));
    motivo->setText(QStringLiteral(" Lluvia intensa "));
    QTest::mouseClick(guardar, Qt::LeftButton);

    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("reanudarClasesButton")) != nullptr; }));
    EXPECT_EQ(button(QStringLiteral("tomarAsistenciaButton")), nullptr);
    EXPECT_EQ(tileShows(kToday), QStringLiteral("Inhábil"));
    EXPECT_EQ(findVisible<QLabel>(dashboard, QStringLiteral("inhabilTag"))->text(),
              QStringLiteral("Lluvia intensa"));
    EXPECT_FALSE(findVisible(dashboard, QStringLiteral("suspendClassDialog")));
    EXPECT_TRUE(store()
                    .documentText(QStringLiteral("calendarios_escolares"))
                    ->contains("\"motivo\":\"Lluvia intensa\""));

    clickButton(QStringLiteral("reanudarClasesButton"));
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("tomarAsistenciaButton")) != nullptr; }));
    EXPECT_TRUE(button(QStringLiteral("tomarAsistenciaButton"))->isEnabled());
    EXPECT_EQ(tileShows(kToday), QStringLiteral("100%")) << "the day's marks were never touched";
    EXPECT_EQ(findVisible(dashboard, QStringLiteral("inhabilTag")), nullptr);
}

TEST_F(AttendanceCardWeekTest, CalendarStoreFailuresShowARedMessage) {
    seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    openDashboard();
    clickButton(QStringLiteral("suspenderClaseButton"));
    auto* dialog = openDialog<SuspendClassDialog>(QStringLiteral("suspendClassDialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("motivoField"))->setText(QStringLiteral("Ausencia"));
    {
        StoreWriteLock lock(services->temp.storePath());
        ASSERT_TRUE(lock.held());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("guardarSuspensionButton")),
                          Qt::LeftButton);
    }
    EXPECT_EQ(harness->snack(), QStringLiteral("No se pudo guardar la suspensión."));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("tomarAsistenciaButton")) != nullptr; }));
    EXPECT_EQ(button(QStringLiteral("reanudarClasesButton")), nullptr);

    // Suspended for real, then the resumption fails: the day stays suspended.
    scope().get<CalendarioProvider>().addExcepcion(centro.id(), kToday, QStringLiteral("Ausencia"));
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("reanudarClasesButton")) != nullptr; }));
    {
        StoreWriteLock lock(services->temp.storePath());
        ASSERT_TRUE(lock.held());
        clickButton(QStringLiteral("reanudarClasesButton"));
    }
    EXPECT_EQ(harness->snack(), QStringLiteral("No se pudo reanudar la clase."));
    EXPECT_EQ(tileShows(kToday), QStringLiteral("Inhábil"));
}

TEST_F(AttendanceCardWeekTest, GroupWithoutStudentsShowsOnlyTheNoticeAndItsEmptyGrid) {
    openDashboard();
    ASSERT_TRUE(
        waitUntil([&] { return findVisible(dashboard, QStringLiteral("sinEstudiantesLabel")) != nullptr; }));
    EXPECT_TRUE(showsText(card(), QStringLiteral("Grupo sin estudiantes inscritos")));
    EXPECT_EQ(findVisible(dashboard, QStringLiteral("daySummary")), nullptr);
    EXPECT_EQ(findVisible(dashboard, QStringLiteral("weekStrip")), nullptr);
    EXPECT_EQ(button(QStringLiteral("tomarAsistenciaButton")), nullptr);

    // The monthly grid of the group opens on top of the dashboard.
    clickButton(QStringLiteral("verPaseDeListaButton"));
    ASSERT_TRUE(waitUntil(
        [&] { return qobject_cast<AsistenciaCompletaPage*>(harness->navigator().top()) != nullptr; }));
    QWidget* page = harness->navigator().top();
    EXPECT_TRUE(showsText(page, QStringLiteral("Pase de Lista: ") + grupo.nombreGenerado()));
    EXPECT_TRUE(
        waitUntil([&] { return showsText(page, QStringLiteral("No hay alumnos para pasar lista")); }));
}

} // namespace

namespace {

// The five days of the strip fit without scrolling in the usual window and in the smallest one;
// in the smallest the side column moves under the card to leave it the room.
TEST_F(AttendanceCardWeekTest, TheWholeWeekShowsAtEveryWindowSize) {
    seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    openDashboard();
    const auto stripScrolls = [&] {
        auto* strip = findVisible<QScrollArea>(dashboard, QStringLiteral("weekStripScroll"));
        return !strip || strip->horizontalScrollBar()->maximum() > 0;
    };
    const auto sideBelowCard = [&] {
        QWidget* active = findVisible(dashboard, QStringLiteral("activeTrimesterCard"));
        return active && active->mapTo(dashboard, QPoint()).y() >
                             card()->mapTo(dashboard, QPoint()).y() + card()->height();
    };
    ASSERT_TRUE(waitUntil([&] { return !stripScrolls(); }));
    EXPECT_FALSE(sideBelowCard());

    harness->shell->resize(800, 600);
    EXPECT_TRUE(waitUntil([&] { return sideBelowCard() && !stripScrolls(); }));
}

} // namespace
