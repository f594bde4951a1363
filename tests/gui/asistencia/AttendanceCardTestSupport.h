/*
 * Sets up a school, a group and its calendar, opens the dashboard at a fixed time, and offers
 * helpers to read and click its attendance card. Students and marks are seeded before
 * openDashboard, which waits until loading is done. The helpers look widgets up by object name on
 * each call and keep no pointers, so they follow the card when its contents change. Helpers that
 * open or select something wait for it, while those that read return a recognisable value when a
 * widget isn't there.
 */
#pragma once

#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "CalendarioProvider.h"
#include "CentroTrabajoProvider.h"
#include "DashboardPage.h"
#include "GrupoProvider.h"
#include "GuiFixture.h"
#include "JsonReader.h"
#include "KeyValueStore.h"
#include "QuickAttendanceDialog.h"
#include "Services.h"
#include "StoreWriteLock.h"
#include "SuspendClassDialog.h"
#include "Uuid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tavoru::test {

// The dashboard of one school with one group, on a school calendar that runs from 25 August 2025
// to 15 July 2026 with a vacation week from 13 to 17 October, seen on Wednesday 1 October 2025.
// The week strip opens on Monday 29 September to Friday 3 October, across two months.
class AttendanceCardFixture : public GuiFixture {
protected:
    AttendanceCardFixture()
        : GuiFixture(QSize(1100, 900), 200) {}
    // Static, so the clock passed to the dashboard can use it without capturing the fixture.
    static inline const QDate kToday{2025, 10, 1};

    // Null until openDashboard runs. The widget helpers search below it and need it set.
    DashboardPage* dashboard = nullptr;
    // Has to stay declared before grupo, whose initialiser takes centro.id(); members are
    // initialised in the order of declaration.
    CentroTrabajo centro{newUuid(),    QStringLiteral("Telesecundaria Benito Juárez"),
                         std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt};
    Grupo grupo{newUuid(), centro.id(), QStringLiteral("Primer grado"), QStringLiteral("A"),
                QStringLiteral("2025-2026")};

    // The calendar is stored under the school's id, the same one the group refers to, so the
    // group's days follow this calendar.
    void SetUp() override {
        scope().get<CentroTrabajoProvider>().addCentro(centro);
        scope().get<GrupoProvider>().addGrupo(grupo);
        const JsonDocument calendario = JsonDocument::parse(
            R"({"id":"cal","ciclo_nombre":"2025-2026","t1_inicio":"2025-08-25","t1_fin":"2025-11-28",)"
            R"("t2_inicio":"2025-12-01","t2_fin":"2026-03-27","t3_inicio":"2026-04-06","t3_fin":"2026-07-15",)"
            R"("eventos_especiales":[{"tipo":"vacaciones","inicio":"2025-10-13","fin":"2025-10-17"}]})");
        scope().get<CalendarioProvider>().saveCalendarioEscuela(
            centro.id(), CalendarioEscolar::fromJson(calendario.object()));
    }

    // Each student gets a new id, so two with the same name stay distinct. Returns the student
    // because tests look up marks by that id.
    Alumno seedAlumno(const QString& paterno, const QString& nombres,
                      const QString& genero = QStringLiteral("Masculino")) {
        const Alumno alumno(newUuid(), grupo.id(), std::nullopt, paterno, std::nullopt, nombres, genero, 12,
                            std::nullopt, std::nullopt);
        scope().get<AlumnoProvider>().addAlumno(alumno);
        return alumno;
    }
    // Saved for the month of its own date, so a mark from an earlier month can be seeded as well.
    // The mark is returned because its id is random and a test may need to compare it.
    Asistencia seedMark(const Alumno& alumno, const QDate& fecha, EstadoAsistencia estado) {
        const Asistencia mark(newUuid(), grupo.id(), alumno.id(), fecha, estado);
        scope().get<AsistenciaProvider>().saveAsistenciasChanges({mark}, grupo.id(), fecha.year(),
                                                                 fecha.month());
        return mark;
    }

    void openDashboard() {
        dashboard = new DashboardPage(scope(), nullptr, [] { return QDateTime(kToday, QTime(9, 30)); });
        harness->navigator().push(dashboard);
        // Waits for the end of loading as well as for the card, so that tests don't read figures
        // that are still missing.
        ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading() && card() != nullptr; }));
    }

    QWidget* card() { return findVisible(dashboard, QStringLiteral("attendanceCard")); }
    // Finds a day by its ISO date property, "2025-10-01" for example, and not by its position in
    // the strip. Hidden tiles are skipped, and a day that isn't shown gives null.
    QAbstractButton* tile(const QDate& fecha) {
        for (auto* widget : dashboard->findChildren<QAbstractButton*>(QStringLiteral("dayTile"))) {
            if (widget->isVisible() && widget->property("fecha").toString() == fecha.toString(Qt::ISODate))
                return widget;
        }
        return nullptr;
    }
    // The text of the tile's bottom line: the percentage, "—", or the kind of day.
    QString tileShows(const QDate& fecha) {
        QAbstractButton* day = tile(fecha);
        if (!day)
            return QStringLiteral("<no tile>");
        // Tries the labels in this order and returns the first one the tile has. The texts in
        // angle brackets make a failed comparison say whether the tile or its label was missing.
        for (const char* name : {"tilePercent", "tileSinRegistro", "tileKind"}) {
            if (auto* label = day->findChild<QLabel*>(QLatin1String(name)))
                return label->text();
        }
        return QStringLiteral("<empty tile>");
    }
    void clickTile(const QDate& fecha) {
        ASSERT_TRUE(waitUntil([&] { return tile(fecha) != nullptr; })) << fecha.toString().toStdString();
        QTest::mouseClick(tile(fecha), Qt::LeftButton);
        // Selection may not follow the click at once, so this waits for it. The tile is looked up
        // again on each try in case the strip has been rebuilt.
        ASSERT_TRUE(waitUntil([&] { return tile(fecha) && tile(fecha)->property("selected").toBool(); }));
    }
    QString summaryTitle() {
        auto* title = findVisible<QLabel>(dashboard, QStringLiteral("daySummaryTitle"));
        return title ? title->text() : QString();
    }
    // The count of a summary row ("statAsistentes"…), or -1 when the row is not shown.
    int stat(const QString& row) {
        // Returning -1 keeps a hidden row apart from a visible one that counts 0.
        QWidget* widget = findVisible(dashboard, row);
        auto* count = widget ? widget->findChild<QLabel*>(QStringLiteral("statCount")) : nullptr;
        return count ? count->text().toInt() : -1;
    }
    QPushButton* button(const QString& objectName) { return findVisible<QPushButton>(dashboard, objectName); }
    // Accepts any kind of button, where button() finds push buttons only.
    QAbstractButton* anyButton(const QString& objectName) {
        return findVisible<QAbstractButton>(dashboard, objectName);
    }
    void clickButton(const QString& objectName) {
        ASSERT_TRUE(waitUntil([&] { return anyButton(objectName) != nullptr; })) << objectName.toStdString();
        QTest::mouseClick(anyButton(objectName), Qt::LeftButton);
    }

    // The dialog type can't be deduced from the name, so callers state it. If the dialog doesn't
    // appear in time the result is null, which callers must check before using it.
    template <typename Dialog> Dialog* openDialog(const QString& objectName) {
        Dialog* dialog = nullptr;
        waitUntil([&] { return (dialog = findVisible<Dialog>(dashboard, objectName)) != nullptr; });
        return dialog;
    }
    // A missing button fails the test inside clickButton but doesn't stop this method, which then
    // still looks for the dialog and may return null.
    QuickAttendanceDialog* openQuickDialog() {
        clickButton(QStringLiteral("tomarAsistenciaButton"));
        return openDialog<QuickAttendanceDialog>(QStringLiteral("quickAttendanceDialog"));
    }
    bool quickDialogOpen() {
        return findVisible(dashboard, QStringLiteral("quickAttendanceDialog")) != nullptr;
    }

    // Student id → state letter shown in the dialog; "*" marks the current row.
    static QStringList rowsOf(QuickAttendanceDialog* dialog) {
        // One entry for each student row, such as "F", "P*", "P", which lets a test compare states
        // and current row in one go.
        QStringList rows;
        for (auto* row : dialog->findChildren<QFrame*>(QStringLiteral("alumnoRow"))) {
            auto* box = row->findChild<QPushButton*>(QStringLiteral("estadoBox"));
            rows.append(box->text() + (row->property("current").toBool() ? QStringLiteral("*") : QString()));
        }
        return rows;
    }

    // The stored marks of one day, by student id, as the next start or upload reads them.
    QHash<QString, Asistencia> storedOn(const QDate& fecha) {
        QHash<QString, Asistencia> byAlumno;
        // The range covers the day from 00:00:00 to 23:59:59, so marks of the days before and
        // after stay out.
        const QList<Asistencia> all = scope().get<AsistenciaProvider>().getAsistenciasPorRango(
            grupo.id(), QDateTime(fecha, QTime(0, 0)), QDateTime(fecha, QTime(23, 59, 59)));
        for (const Asistencia& mark : all) {
            // Checked before inserting, because the hash would replace the first mark without a
            // sign and hide the duplicate.
            EXPECT_FALSE(byAlumno.contains(mark.alumnoId())) << "two marks of one student on one day";
            byAlumno.insert(mark.alumnoId(), mark);
        }
        return byAlumno;
    }
};

} // namespace tavoru::test
