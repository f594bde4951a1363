// The dashboard's school and group selection while the administration screen shares its holders.
#include "DashboardPage.h"
#include "EscuelasTestSupport.h"

#include <QComboBox>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Puts the dashboard at the bottom of the navigator and the administration screen on top of it.
// Both are built on the same scope and so read the same providers, which is what lets one screen
// disturb the other's data.
class DashboardSelectionTest : public EscuelasFixture {
protected:
    DashboardPage* dashboard = nullptr;

    void openDashboard(QSize size = QSize(1100, 850)) {
        harness->shell->resize(size);
        // The route must be registered before openEscuelas asks the scope for that screen.
        scope().setRoute(Route::Schools, [this] { return new CentrosTrabajoPage(scope()); });
        dashboard = new DashboardPage(scope());
        harness->navigator().push(dashboard);
        // Having finished loading is not enough: the selectors must also be visible, since the
        // tests fetch the combo boxes right after this call.
        ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading() && selectors() != nullptr; }));
    }
    QWidget* selectors() { return findVisible(dashboard, QStringLiteral("dashboardSelectors")); }
    QComboBox* combo(const QString& name) { return findVisible<QComboBox>(dashboard, name); }
    QString shownGrupo() {
        QComboBox* grupos = combo(QStringLiteral("grupoSelector"));
        return grupos ? grupos->currentText() : QString();
    }
    // The administration screen on top, as the drawer's "Mis Escuelas" opens it.
    void openEscuelas() {
        // The cast is unchecked and holds because openDashboard registered a factory for this
        // route that makes a CentrosTrabajoPage. Call openDashboard first.
        page = static_cast<CentrosTrabajoPage*>(scope().makeScreen(Route::Schools));
        harness->navigator().push(page);
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }
    // Back to the dashboard, as the drawer's "Inicio" does.
    void backToInicio() {
        // This takes the administration screen off the stack, so page must not be used again until
        // openEscuelas sets it anew.
        harness->navigator().popToFirst();
        ASSERT_TRUE(waitUntil([&] { return dashboard->isVisible(); }));
        // Let every deferred reaction run.
        QCoreApplication::processEvents();
        // A second pass gives a turn to work that the first one queued.
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return selectors() != nullptr; }));
    }
};

TEST_F(DashboardSelectionTest, KeepsTheTeachersGroupAfterTheAdministrationScreen) {
    const CentroTrabajo x = seedCentro(QStringLiteral("Escuela X"));
    const CentroTrabajo y = seedCentro(QStringLiteral("Escuela Y"));
    seedGrupo(x, QStringLiteral("Primer grado"), QStringLiteral("A"));
    const Grupo x2 = seedGrupo(x, QStringLiteral("Segundo grado"), QStringLiteral("B"));
    seedGrupo(y, QStringLiteral("Tercer grado"), QStringLiteral("C"));
    openDashboard();

    QComboBox* grupos = combo(QStringLiteral("grupoSelector"));
    ASSERT_NE(grupos, nullptr);
    grupos->setFocus();
    // On a closed combo box the down key moves one entry on, here from group A to group B. It
    // counts as a choice by the user and sends the activated signal, which setCurrentIndex would
    // not.
    QTest::keyClick(grupos, Qt::Key_Down);
    ASSERT_TRUE(
        waitUntil([&] { return dashboard->selectedGrupo() && dashboard->selectedGrupo()->id() == x2.id(); }));

    // Looking at another school, and adding a group there, loads its groups into the shared holder.
    openEscuelas();
    selectCentro(y);
    seedGrupo(y, QStringLiteral("Tercer grado"), QStringLiteral("D"));
    backToInicio();
    ASSERT_TRUE(dashboard->selectedEscuela());
    EXPECT_EQ(dashboard->selectedEscuela()->id(), x.id());
    ASSERT_TRUE(dashboard->selectedGrupo());
    EXPECT_EQ(dashboard->selectedGrupo()->id(), x2.id());
    EXPECT_EQ(shownGrupo(), x2.nombreGenerado());
    // The holders hold the dashboard's own data again.
    EXPECT_EQ(scope().get<GrupoProvider>().grupos().size(), 4);
}

// Side by side the chips take 280 + 16 + 300 = 596 px. With 280 px for the greeting that makes
// 876, which fits in a window of 1100 but not in one of 800, so the two widths fall on either side
// of the wrap.
TEST_F(DashboardSelectionTest, ChipsWrapBeforeTheGreetingIsSqueezed) {
    const CentroTrabajo x = seedCentro(QStringLiteral("Escuela Secundaria con un nombre bastante largo"));
    const CentroTrabajo y = seedCentro(QStringLiteral("Escuela Y"));
    seedGrupo(x, QStringLiteral("Primer grado"), QStringLiteral("A"));
    seedGrupo(x, QStringLiteral("Segundo grado"), QStringLiteral("B"));
    seedGrupo(y, QStringLiteral("Tercer grado"), QStringLiteral("C"));

    for (const int width : {1100, 800}) {
        openDashboard(QSize(width, 700));
        QWidget* escuelaChip = combo(QStringLiteral("escuelaSelector"))->parentWidget();
        QWidget* grupoChip = combo(QStringLiteral("grupoSelector"))->parentWidget();
        // Positions mean nothing until the layout has run, so the chips must first reach their
        // full widths.
        ASSERT_TRUE(waitUntil([&] { return escuelaChip->width() == 280 && grupoChip->width() == 300; }));
        QWidget* greeting = findVisible(dashboard, QStringLiteral("dashboardGreeting"));
        ASSERT_NE(greeting, nullptr);
        if (width == 1100) {
            EXPECT_EQ(escuelaChip->y(), grupoChip->y()) << "one line when there is room";
            EXPECT_EQ(grupoChip->x() - (escuelaChip->x() + escuelaChip->width()), 16);
        } else {
            EXPECT_EQ(grupoChip->y(), escuelaChip->y() + escuelaChip->height() + 12)
                << "wrapped, 12 px apart";
            EXPECT_GE(greeting->width(), 280);
        }
        // A blank widget replaces the whole stack, so the next width starts with a new dashboard
        // instead of one on top of the old.
        harness->navigator().replaceAll(new QWidget);
    }
}

} // namespace
