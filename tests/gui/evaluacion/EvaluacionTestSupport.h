/*
 * Gives GUI tests of the evaluation tabs a common way to seed a group, mount the tabs and drive
 * them with real mouse clicks. A test seeds through the providers of the fixture's scope, calls
 * openTabs, and then finds rows, chips and dialogs by object name plus a dynamic property. The
 * lookups and dialog waits read the tabs and evidencias pointers, which stay null until openTabs
 * has run. Changes that the interface may show later are polled with waitUntil instead of being
 * checked at once.
 */
#pragma once

#include "AlumnoProvider.h"
#include "CalificacionProvider.h"
#include "EvidenciaProvider.h"
#include "EvidenciasTab.h"
#include "GuiFixture.h"
#include "KeyValueStore.h"
#include "RasgoEvaluacionProvider.h"
#include "RasgosTrimestreTab.h"
#include "Uuid.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tavoru::test {

// The trimester page's two editing tabs in a tab widget inside a scrolling column, as the page
// mounts them, over a group whose traits, students, evidences and grades are seeded through the
// holders.
class EvaluacionFixture : public GuiFixture {
protected:
    EvaluacionFixture()
        : GuiFixture(QSize(1100, 900), 200) {}
    const QString grupoId = newUuid();
    static constexpr int kTrimestre = 2;
    QTabWidget* tabs = nullptr;
    QScrollArea* scroll = nullptr; // the page's scrolling column around the tabs
    EvidenciasTab* evidencias = nullptr;
    RasgosTrimestreTab* rasgosTab = nullptr;

    // Loads the three holders for this group before a test seeds anything. Grades are not loaded
    // here, because they are asked for by evidence id and a test calls reloadGrades once it has
    // evidences.
    void SetUp() override {
        rasgos().loadRasgos(grupoId); // two traits of 50 in every field
        evidenciaHolder().loadEvidencias(grupoId, kTrimestre);
        alumnoHolder().loadAlumnos(grupoId);
    }

    RasgoEvaluacionProvider& rasgos() { return scope().get<RasgoEvaluacionProvider>(); }
    EvidenciaProvider& evidenciaHolder() { return scope().get<EvidenciaProvider>(); }
    AlumnoProvider& alumnoHolder() { return scope().get<AlumnoProvider>(); }
    CalificacionProvider& grades() { return scope().get<CalificacionProvider>(); }

    Alumno seedAlumno(const QString& paterno, const QString& nombres, const QString& genero) {
        const Alumno alumno(newUuid(), grupoId, std::nullopt, paterno, QStringLiteral("López"), nombres,
                            genero, 13, std::nullopt, std::nullopt);
        alumnoHolder().addAlumno(alumno);
        return alumno;
    }
    // The index counts within one field, and QList::at requires it to be in range: with the two
    // traits loaded in SetUp, 0 and 1 are valid.
    RasgoEvaluacion rasgo(const QString& campo, int index) {
        return rasgos().getRasgosPorCampo(campo).at(index);
    }
    Evidencia seedEvidencia(const QString& nombre, const RasgoEvaluacion& r, const QDate& fecha) {
        return evidenciaHolder().addEvidencia(grupoId, kTrimestre, nombre, r.id(),
                                              QDateTime(fecha, QTime(9, 0)));
    }
    // Collects the ids of the evidences the holder has now, so evidences added later need another
    // call.
    void reloadGrades() {
        QStringList ids;
        for (const Evidencia& e : evidenciaHolder().evidencias())
            ids.append(e.id());
        grades().loadCalificaciones(ids);
    }

    void openTabs(QSize size = QSize(1100, 900)) {
        harness->shell->resize(size);
        tabs = new QTabWidget;
        evidencias = new EvidenciasTab(scope(), grupoId, kTrimestre);
        rasgosTab = new RasgosTrimestreTab(scope(), grupoId);
        tabs->addTab(evidencias, QStringLiteral("Registro de Evidencias / Actividades"));
        tabs->addTab(rasgosTab, QStringLiteral("Rasgos a Evaluar"));
        // The lambda copies the pointer instead of capturing the fixture, and tabs as context
        // object ends the connection when the widget is destroyed. Index 1 is the traits tab, so
        // the two addTab calls must keep their order.
        QObject::connect(evidencias, &EvidenciasTab::configurarRasgosRequested, tabs,
                         [t = tabs] { t->setCurrentIndex(1); });
        scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(tabs);
        harness->navigator().push(scroll);
        // A visible card for Inglés is the sign that the evidences tab has built its content. A
        // failed ASSERT leaves only this helper, so the calling test still runs on.
        ASSERT_TRUE(waitUntil([&] { return campoCard(evidencias, QStringLiteral("Inglés")) != nullptr; }));
    }

    // Hidden cards are skipped, so a match is one the user could see; null means none is visible
    // yet, which lets callers poll with it.
    static QWidget* campoCard(QWidget* tab, const QString& campo) {
        for (QWidget* card : tab->findChildren<QWidget*>(QStringLiteral("campoCard"))) {
            if (card->isVisible() && card->property("campo").toString() == campo)
                return card;
        }
        return nullptr;
    }
    static QWidget* withProperty(QWidget* root, const QString& objectName, const char* property,
                                 const QString& value) {
        for (QWidget* widget : root->findChildren<QWidget*>(objectName)) {
            if (widget->isVisible() && widget->property(property).toString() == value)
                return widget;
        }
        return nullptr;
    }
    QWidget* evidenciaRow(const QString& id) {
        return withProperty(evidencias, QStringLiteral("evidenciaRow"), "evidenciaId", id);
    }
    // Looks for the student's chip inside the evidence's own row, since the same student id can
    // occur under several evidences. Returns null when either the row or the chip is not visible.
    QPushButton* gradeChip(const QString& evidenciaId, const QString& alumnoId) {
        QWidget* row = evidenciaRow(evidenciaId);
        return row ? qobject_cast<QPushButton*>(
                         withProperty(row, QStringLiteral("gradeChip"), "alumnoId", alumnoId))
                   : nullptr;
    }
    void click(QWidget* root, const QString& objectName) {
        ASSERT_NE(root, nullptr) << objectName.toStdString();
        auto* button = findVisible<QAbstractButton>(root, objectName);
        ASSERT_NE(button, nullptr) << objectName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The row is looked up again on each poll instead of being kept from the click, so the wait
    // still works if the tab replaces its rows while expanding.
    void expand(const QString& evidenciaId) {
        click(evidenciaRow(evidenciaId), QStringLiteral("expandButton"));
        ASSERT_TRUE(waitUntil([&] {
            QWidget* row = evidenciaRow(evidenciaId);
            return row && findVisible(row, QStringLiteral("alumnosList"));
        }));
    }
    // The open dialog of that name, waited for.
    QDialog* dialog(const QString& objectName) {
        // Stays null if the wait runs out, so the caller has to check the result before using the
        // dialog.
        QDialog* found = nullptr;
        waitUntil([&] { return (found = findVisible<QDialog>(tabs, objectName)) != nullptr; });
        return found;
    }
    // Also true straight away when no such dialog was ever open, so a test should first see it
    // through dialog().
    bool closed(const QString& objectName) {
        return waitUntil([&] { return findVisible<QDialog>(tabs, objectName) == nullptr; });
    }
    // The field must exist in the dialog, as the lookup is not checked. setText replaces the whole
    // content and does not emit textEdited, unlike real typing.
    static void type(QDialog* d, const QString& name, const QString& text) {
        d->findChild<QLineEdit*>(name)->setText(text);
    }
    static void press(QDialog* d, const QString& name) {
        QTest::mouseClick(d->findChild<QPushButton*>(name), Qt::LeftButton);
    }
};

} // namespace tavoru::test
