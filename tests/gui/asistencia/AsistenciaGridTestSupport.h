/*
 * Gives the month grid tests a prepared school calendar, ways to seed students and marks, and
 * helpers that act on the open page as a user would. SetUp stores the calendar, the test then
 * seeds its data, and openPage comes last. The helpers that click or read the screen go through
 * the page pointer set by openPage, so they can't be used before it. Stored results are read from
 * the document itself, apart from what the page or the providers hold in memory.
 */
#pragma once

#include "AlumnoProvider.h"
#include "AsistenciaCompletaPage.h"
#include "AsistenciaGridCanvas.h"
#include "AsistenciaProvider.h"
#include "AsistenciaTabView.h"
#include "CalendarioProvider.h"
#include "GuiFixture.h"
#include "JsonReader.h"
#include "KeyValueStore.h"
#include "Services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

namespace tavoru::test {

// The grid's screen on a fresh store whose writes give up after 50 ms when another program holds
// the file (so a failing save is quick to provoke). The school year runs from 25 August 2025 to
// 15 July 2026 with vacations from Monday 16 to Friday 20 March 2026; "today" is Wednesday
// 11 March 2026.
class AsistenciaGridFixture : public GuiFixture {
protected:
    AsistenciaGridFixture()
        : GuiFixture(kWindow, 50) {}
    static inline const QString kGrupo = QStringLiteral("grupo-1");
    const QDate today{2026, 3, 11};

    // Null until openPage runs, and replaced by each further call, so the helpers work on the page
    // opened last.
    AsistenciaCompletaPage* page = nullptr;

    void SetUp() override {
        // Only the start and end of the school year and one vacation event are given, which is
        // enough to tell school days from days off.
        const JsonDocument calendario = JsonDocument::parse(
            R"({"id":"cal","t1_inicio":"2025-08-25","t3_fin":"2026-07-15","eventos_especiales":[)"
            R"({"tipo":"vacaciones","inicio":"2026-03-16","fin":"2026-03-20"}]})");
        scope().get<CalendarioProvider>().saveCalendarioEscuela(
            QStringLiteral("escuela-1"),
            CalendarioEscolar::fromJson(calendario.object(), QDateTime(today, QTime(9, 0))));
    }

    // The id is built from the surname, "al-Arias" for example, so surnames must differ within a
    // test or two students would share one id.
    Alumno seedAlumno(const QString& paterno, const QString& nombres, const QString& grupo = kGrupo) {
        const Alumno alumno(QStringLiteral("al-") + paterno, grupo, QStringLiteral("M-01"), paterno,
                            std::nullopt, nombres, QStringLiteral("Femenino"), 13,
                            QStringLiteral("Participa"), std::nullopt);
        scope().get<AlumnoProvider>().addAlumno(alumno);
        return alumno;
    }
    // The caller chooses the id so that a test can recognise the mark later. The save is made for
    // the mark's own month, so a February mark is stored as February even when the test works in
    // March.
    void seedMark(const QString& id, const Alumno& alumno, const QDate& fecha, EstadoAsistencia estado) {
        scope().get<AsistenciaProvider>().saveAsistenciasChanges(
            {Asistencia(id, kGrupo, alumno.id(), fecha, estado)}, kGrupo, fecha.year(), fecha.month());
    }

    void openPage(QDate day = {}) {
        // The dashboard's place at the bottom of the stack.
        if (harness->navigator().depth() == 0) {
            // Pushed only when the stack is empty. With it in place a closed page leaves a depth
            // of 1, and reopening the page in the same test adds no second one.
            auto* inicio = new QWidget;
            inicio->setObjectName(QStringLiteral("inicio"));
            harness->navigator().push(inicio);
        }
        // An invalid date, the default argument, stands for the fixture's own today.
        page =
            new AsistenciaCompletaPage(scope(), kGrupo, QStringLiteral("1° A"), day.isValid() ? day : today);
        harness->navigator().push(page);
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }
    AsistenciaDiasGrid* dias() { return page->findChild<AsistenciaDiasGrid*>(); }
    QScrollBar* scrollBar() { return page->findChild<QScrollBar*>(QStringLiteral("diasScrollBar")); }
    QString mes() { return page->findChild<QLabel*>(QStringLiteral("mesLabel"))->text(); }
    QPushButton* saveButton() {
        return page->findChild<QPushButton*>(QStringLiteral("guardarAsistenciasButton"));
    }
    // Only a visible button will do, so a hidden one fails the test. The assertion leaves this
    // helper but not the test that called it.
    void clickNamed(const QString& name) {
        auto* button = findVisible<QAbstractButton>(page, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks the box of a cell, scrolling the days first when it is out of sight.
    void clickCell(int row, int day) {
        AsistenciaDiasGrid* grid = dias();
        // A cell even partly outside the view is scrolled to first, with its day at the left edge:
        // day 10 scrolls by nine column widths.
        const QRect rect = grid->cellRect({row, day});
        if (rect.left() < 0 || rect.right() >= grid->width())
            scrollBar()->setValue((day - 1) * kGridDayWidth);
        // The box is asked for again after scrolling, because its position in the widget has
        // moved.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->boxRect({row, day}).center());
    }
    QString shown(int row, int day) { return letter(dias()->shownState(row, day)); }

    // The attendance document as stored: mark id → (student, date, state).
    QHash<QString, QStringList> storedMarks() {
        QHash<QString, QStringList> marks;
        // A store without this document gives an empty hash, so a test can check that nothing was
        // written.
        const std::optional<QByteArray> text = store().documentText(QStringLiteral("asistencias"));
        for (const QJsonValue& value : QJsonDocument::fromJson(text.value_or(QByteArray())).array()) {
            const QJsonObject mark = value.toObject();
            // The date is cut to its first ten characters, which keeps the day and drops a time
            // part if there is one.
            marks.insert(mark.value(QStringLiteral("id")).toString(),
                         {mark.value(QStringLiteral("alumnoId")).toString(),
                          mark.value(QStringLiteral("fecha")).toString().left(10),
                          mark.value(QStringLiteral("estado")).toString()});
        }
        return marks;
    }
};

} // namespace tavoru::test
