/*
 * Seeds one group's school records through the scope's providers, shows its trimester page on the
 * harness navigator and reads the visible widgets back as plain text. The seeding helpers write
 * under the same grupoId that openPage hands to the page, which is how the records reach it.
 * openPage has to run before card, cardText, shown or selectTab, since these search under the page
 * pointer, which is null until then.
 */
#pragma once

#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "EvidenciaProvider.h"
#include "GuiFixture.h"
#include "KeyValueStore.h"
#include "RasgoEvaluacionProvider.h"
#include "TrimestrePage.h"
#include "Uuid.h"

#include <gtest/gtest.h>

namespace tavoru::test {

// The trimester page of one group on a fresh store, with helpers to seed its records.
class TrimestreFixture : public GuiFixture {
protected:
    TrimestreFixture()
        : GuiFixture(kWindow, 200) {}
    const QString grupoId = newUuid();
    const QString grupoNombre = QStringLiteral("Segundo grado \"B\" - 2025-2026");
    TrimestrePage* page = nullptr;

    void openPage(int trimestre, QSize size = QSize(1100, 900)) {
        harness->shell->resize(size);
        page = new TrimestrePage(scope(), grupoId, grupoNombre, trimestre);
        harness->navigator().push(page);
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("summaryCards")) != nullptr; }));
        // The attendance card has left "Calculando...".
        ASSERT_TRUE(waitUntil([&] {
            return cardText(QStringLiteral("asistenciasCard"), QStringLiteral("cardBadge")) != "...";
        }));
    }

    // Every call makes a fresh id, so two students with the same names are still separate records.
    // The fields a test does not choose are fixed.
    Alumno addAlumno(const QString& paterno, const QString& nombres) {
        const Alumno alumno(newUuid(), grupoId, std::nullopt, paterno, QStringLiteral("López"), nombres,
                            QStringLiteral("M"), 13, std::nullopt, std::nullopt);
        scope().get<AlumnoProvider>().addAlumno(alumno);
        return alumno;
    }
    RasgoEvaluacion addRasgo(const QString& campo, const QString& nombre, int porcentaje) {
        return scope().get<RasgoEvaluacionProvider>().addRasgo(grupoId, campo, nombre, porcentaje);
    }
    Evidencia addEvidencia(const RasgoEvaluacion& rasgo, int trimestre, const QString& nombre) {
        return scope().get<EvidenciaProvider>().addEvidencia(grupoId, trimestre, nombre, rasgo.id(),
                                                             QDateTime::currentDateTime());
    }
    void grade(const Alumno& alumno, const Evidencia& evidencia, double valor) {
        scope().get<CalificacionProvider>().setCalificacion(alumno.id(), evidencia.id(), valor);
    }
    // Reads the active calendar, so tests can pick days inside a trimester without writing dates
    // of their own.
    std::pair<QDate, QDate> trimesterRange(int trimestre) {
        return scope().get<CalendarioProvider>().activeCalendario().getTrimesterRange(trimestre);
    }
    // One mark per student on `day`.
    void mark(const QList<Alumno>& alumnos, const QDate& day, const QList<EstadoAsistencia>& estados) {
        QList<Asistencia> marks;
        // Student i gets estados[i], so estados needs at least as many entries as alumnos; extra
        // ones are ignored.
        for (int i = 0; i < alumnos.size(); ++i)
            marks.append(Asistencia(newUuid(), grupoId, alumnos.at(i).id(), day, estados.at(i)));
        // The year and month come from the one day all the marks share, so a call covers a single
        // date.
        scope().get<AsistenciaProvider>().saveAsistenciasChanges(marks, grupoId, day.year(), day.month());
    }

    QWidget* shown(const QString& objectName) { return findVisible(page, objectName); }
    QString cardText(const QString& card, const QString& part) {
        QWidget* widget = shown(card);
        auto* label = widget ? widget->findChild<QLabel*>(part) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    // A card as "label | badge | value | caption".
    QString card(const QString& objectName) {
        QStringList parts;
        for (const char* part : {"cardLabel", "cardBadge", "cardValue", "cardCaption"})
            parts.append(cardText(objectName, QString::fromLatin1(part)));
        return parts.join(QStringLiteral(" | "));
    }
    // Returns after the first button whose "tab" property matches, so the failure at the end is
    // reached only when none does.
    void selectTab(int tab) {
        for (QAbstractButton* button :
             page->findChildren<QAbstractButton*>(QStringLiteral("trimestreTabButton"))) {
            if (button->property("tab").toInt() == tab) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no tab button " << tab;
    }
    // The visible labels of that name under `root`, in reading order.
    static QStringList texts(QWidget* root, const QString& objectName) {
        QList<QLabel*> labels;
        for (QLabel* label : root->findChildren<QLabel*>(objectName)) {
            if (label->isVisible())
                labels.append(label);
        }
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) {
            // Labels may have different parents, so their corners are compared in window
            // coordinates.
            const QPoint pa = a->mapTo(a->window(), QPoint()), pb = b->mapTo(b->window(), QPoint());
            // Rows come first, then columns: a label at (300, 10) precedes one at (0, 40).
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList result;
        for (QLabel* label : labels)
            result.append(label->text());
        return result;
    }
};

} // namespace tavoru::test
