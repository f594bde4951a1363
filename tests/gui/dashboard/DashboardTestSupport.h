/*
 * Opens the dashboard page inside the test window and gives tests a way to find, read and click
 * what it shows. A test normally seeds its records through the providers, calls openDashboard, and
 * then looks widgets up by object name. The lookups go through the shared dashboard pointer, so it
 * must be set first, while textOf and click work on whatever widget they are given.
 */
#pragma once

#include "CalendarioProvider.h"
#include "CentroTrabajoProvider.h"
#include "DashboardPage.h"
#include "GrupoProvider.h"
#include "GuiFixture.h"
#include "Uuid.h"

#include <gtest/gtest.h>

namespace tavoru::test {

// The dashboard on a fresh store, with helpers to seed schools, groups and school calendars.
class DashboardFixture : public GuiFixture {
protected:
    // Null until openDashboard runs. A test that puts another page in its place must assign it
    // here too, or the lookups go on searching the old one.
    DashboardPage* dashboard = nullptr;

    void openDashboard(QSize size = QSize(1100, 900)) {
        harness->shell->resize(size);
        dashboard = new DashboardPage(scope());
        harness->navigator().push(dashboard);
        // Waits for loading to end and for the tools to be visible. A failed ASSERT leaves this
        // helper only, not the calling test.
        ASSERT_TRUE(
            waitUntil([&] { return !dashboard->isLoading() && shown(QStringLiteral("teacherTools")); }));
    }

    CentroTrabajo seedCentro(const QString& nombre) {
        const CentroTrabajo centro(newUuid(), nombre, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        scope().get<CentroTrabajoProvider>().addCentro(centro);
        return centro;
    }
    Grupo seedGrupo(const CentroTrabajo& centro, const QString& letra) {
        // Grade and school year are fixed, so groups of one school differ by letter and id.
        const Grupo grupo(newUuid(), centro.id(), QStringLiteral("Primer grado"), letra,
                          QStringLiteral("2025-2026"));
        scope().get<GrupoProvider>().addGrupo(grupo);
        return grupo;
    }
    // The school's own calendar with these three trimesters.
    void seedCalendario(const CentroTrabajo& centro, const QList<std::pair<QDate, QDate>>& t) {
        // Needs three ranges in t. The year label is the same fixed text as in seedGrupo, whatever
        // dates the caller passes.
        const CalendarioEscolar calendario(newUuid(), centro.id(), std::nullopt, QStringLiteral("2025-2026"),
                                           t.at(0).first, t.at(0).second, t.at(1).first, t.at(1).second,
                                           t.at(2).first, t.at(2).second, {}, true,
                                           QDateTime::currentDateTime());
        scope().get<CalendarioProvider>().saveCalendarioEscuela(centro.id(), calendario);
    }

    QWidget* shown(const QString& objectName) { return findVisible(dashboard, objectName); }
    // The visible widgets of that name, in layout order.
    QList<QWidget*> allShown(const QString& objectName) {
        QList<QWidget*> result;
        for (QWidget* widget : dashboard->findChildren<QWidget*>(objectName)) {
            if (widget->isVisible())
                result.append(widget);
        }
        // Left edges are compared in window coordinates, so cards with different parents can be
        // ordered. Height is ignored, which suits widgets placed in one row.
        std::sort(result.begin(), result.end(), [](QWidget* a, QWidget* b) {
            return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
        });
        return result;
    }
    QWidget* toolCard(const QString& label) {
        for (QWidget* card : dashboard->findChildren<QWidget*>(QStringLiteral("toolCard"))) {
            // The label must match the card's "tool" property exactly; a hidden or unknown card
            // gives null.
            if (card->isVisible() && card->property("tool").toString() == label)
                return card;
        }
        return nullptr;
    }
    static QString textOf(QWidget* root, const QString& objectName) {
        // Visibility is not checked here, so callers pass a root they already know to be shown.
        auto* label = root->findChild<QLabel*>(objectName);
        return label ? label->text() : QStringLiteral("<none>");
    }
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }
};

} // namespace tavoru::test
