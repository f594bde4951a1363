// The dashboard's trimester cards, tools, support banner and sync indicator.
#include "DashboardTestSupport.h"

#include "Services.h"
#include "TrimesterStatus.h"

#include <QComboBox>
#include <QPushButton>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Read once, so the ranges below and the statuses computed in expectedCards refer to the same day.
const QDate kToday = QDate::currentDate();
// A school year around today: the first trimester is over, the second under way, the third to come.
const QList<TrimesterRange> kEscuelaX{{kToday.addDays(-120), kToday.addDays(-30)},
                                      {kToday.addDays(-10), kToday},
                                      {kToday.addDays(1), kToday.addDays(90)}};
// Another school between its second and third trimesters.
const QList<TrimesterRange> kEscuelaY{{kToday.addDays(-200), kToday.addDays(-100)},
                                      {kToday.addDays(-90), kToday.addDays(-1)},
                                      {kToday.addDays(5), kToday.addDays(60)}};

// Turns the visible cards into plain strings, so that a whole row can be compared in one step and
// a failure prints readable text.
class DashboardCardsTest : public DashboardFixture {
protected:
    // The trimester cards as shown: title, dates, status badge and action text of each.
    QStringList shownCards() {
        QStringList cards;
        for (QWidget* card : allShown(QStringLiteral("triCard")))
            cards.append(QStringList{
                textOf(card, QStringLiteral("triCardTitle")), textOf(card, QStringLiteral("triCardDates")),
                textOf(card, QStringLiteral("triStatusBadge")), textOf(card, QStringLiteral("triCardAction"))}
                             .join(QStringLiteral(" | ")));
        return cards;
    }
    QString activeCard() {
        QWidget* card = shown(QStringLiteral("activeTrimesterCard"));
        return card ? textOf(card, QStringLiteral("activeTrimesterTitle")) + QStringLiteral(" | ") +
                          textOf(card, QStringLiteral("activeTrimesterDates"))
                    : QStringLiteral("<none>");
    }
    // Builds the same four-part strings as shownCards. Status and wording come from the
    // application's own functions, so agreement alone would not catch a wrong status; the first
    // test therefore also compares one card with literal text.
    QStringList expectedCards(const QList<TrimesterRange>& ranges) {
        const QStringList titles{QStringLiteral("1er Trimestre"), QStringLiteral("2do Trimestre"),
                                 QStringLiteral("3er Trimestre")};
        QStringList cards;
        for (int i = 0; i < 3; ++i) {
            // For kEscuelaX the middle range ends today and still counts as under way, so its
            // action is "Gestionar"; the ranges before and after it get "Ver detalles".
            const TrimesterStatus status = trimesterStatus(ranges.at(i), kToday);
            cards.append(QStringList{titles.at(i), formatRange(ranges.at(i)), trimesterStatusText(status),
                                     status == TrimesterStatus::EnCurso ? QStringLiteral("Gestionar")
                                                                        : QStringLiteral("Ver detalles")}
                             .join(QStringLiteral(" | ")));
        }
        return cards;
    }
};

// Both schools have a group and a calendar before the page opens, so switching between them
// changes nothing but the dates and the statuses that follow from them.
TEST_F(DashboardCardsTest, TrimesterCardsFollowTheSelectedSchoolsCalendar) {
    const CentroTrabajo x = seedCentro(QStringLiteral("Escuela X"));
    const CentroTrabajo y = seedCentro(QStringLiteral("Escuela Y"));
    seedGrupo(x, QStringLiteral("A"));
    seedGrupo(y, QStringLiteral("B"));
    seedCalendario(x, kEscuelaX);
    seedCalendario(y, kEscuelaY);
    openDashboard();

    ASSERT_TRUE(waitUntil([&] { return shownCards() == expectedCards(kEscuelaX); }))
        << shownCards().join('\n').toStdString();
    // Spelled out by hand to pin the status and its wording without help from trimesterStatus. It
    // also fixes the last day of a range as part of the trimester.
    EXPECT_EQ(shownCards().at(1),
              QStringLiteral("2do Trimestre | %1 | En curso | Gestionar").arg(formatRange(kEscuelaX.at(1))));
    EXPECT_EQ(activeCard(), QStringLiteral("2do Trimestre | ") + formatRange(kEscuelaX.at(1)));

    // Equal thirds, 20 px apart.
    const QList<QWidget*> cards = allShown(QStringLiteral("triCard"));
    ASSERT_EQ(cards.size(), 3);
    // One pixel of tolerance leaves room for rounding when the width does not divide evenly by
    // three.
    for (QWidget* card : cards)
        EXPECT_NEAR(card->width(), cards.at(0)->width(), 1);
    // The gap is the second card's left edge minus the first card's right edge.
    EXPECT_EQ(cards.at(1)->x() - (cards.at(0)->x() + cards.at(0)->width()), 20);

    // Another school: its own calendar, between its second and third trimesters.
    QComboBox* escuelas = findVisible<QComboBox>(dashboard, QStringLiteral("escuelaSelector"));
    ASSERT_NE(escuelas, nullptr);
    escuelas->setCurrentIndex(1);
    // Qt emits activated only when the user picks an entry, not from setCurrentIndex, so the test
    // emits it to stand for the teacher's choice.
    Q_EMIT escuelas->activated(1);
    EXPECT_TRUE(waitUntil([&] { return shownCards() == expectedCards(kEscuelaY); }))
        << shownCards().join('\n').toStdString();
    // No range of this school contains today: the second ended yesterday and the third starts in
    // five days. The active card is expected to show the coming trimester, not the one just
    // finished.
    EXPECT_TRUE(waitUntil([&] {
        return activeCard() == QStringLiteral("3er Trimestre | ") + formatRange(kEscuelaY.at(2));
    })) << activeCard().toStdString();
}

// The second school has no groups, so selecting it leaves the page without one. Cards must then
// stay visible, explain themselves in a tooltip, and lead nowhere when clicked.
TEST_F(DashboardCardsTest, WithoutAGroupNothingLeadsAnywhere) {
    const CentroTrabajo x = seedCentro(QStringLiteral("Escuela X"));
    seedCentro(QStringLiteral("Escuela sin grupos"));
    seedGrupo(x, QStringLiteral("A"));
    openDashboard();
    // Establishes that the active card was there at first; otherwise its absence after the switch
    // would prove nothing.
    ASSERT_NE(shown(QStringLiteral("activeTrimesterCard")), nullptr);

    QComboBox* escuelas = findVisible<QComboBox>(dashboard, QStringLiteral("escuelaSelector"));
    ASSERT_NE(escuelas, nullptr);
    escuelas->setCurrentIndex(1);
    Q_EMIT escuelas->activated(1);
    ASSERT_TRUE(
        waitUntil([&] { return showsText(dashboard, QStringLiteral("Sin grupos en esta escuela")); }));
    ASSERT_TRUE(waitUntil([&] { return allShown(QStringLiteral("triCard")).size() == 3; }));
    EXPECT_EQ(shown(QStringLiteral("activeTrimesterCard")), nullptr);

    // Taken before any click, so that a screen opened by one of them shows up as a greater depth
    // at the end.
    const int depth = harness->navigator().depth();
    // The group tools wait for a group; only the planner is really not there yet.
    const struct {
        const char* label;
        const char* tip;
    } tools[] = {{"Ruleta", "Selecciona un grupo"},
                 {"Equipos", "Selecciona un grupo"},
                 {"Planificador", "Disponible próximamente"}};
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.label);
        QWidget* card = toolCard(QString::fromUtf8(tool.label));
        ASSERT_NE(card, nullptr);
        EXPECT_FALSE(card->isEnabled());
        EXPECT_EQ(card->toolTip(), QString::fromUtf8(tool.tip));
        EXPECT_NE(card->cursor().shape(), Qt::PointingHandCursor);
        // The click is sent even though the card is disabled, because the point is that it has no
        // effect.
        click(card);
    }
    for (QWidget* card : allShown(QStringLiteral("triCard"))) {
        EXPECT_EQ(card->toolTip(), QStringLiteral("Selecciona un grupo"));
        click(card);
    }
    // Lets navigation that a click may have queued run before the depth is compared; without it a
    // late push would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(harness->navigator().depth(), depth);
}

// Goes from an application without a video library to one with it. Routes are registered before
// the page that should offer them is built, which is why the dashboard is created anew after the
// second setRoute.
TEST_F(DashboardCardsTest, ToolsOpenTheScreensTheApplicationHas) {
    seedGrupo(seedCentro(QStringLiteral("Escuela X")), QStringLiteral("A"));
    scope().setRoute(Route::Schools, [] {
        auto* screen = new QWidget;
        screen->setObjectName(QStringLiteral("schoolsScreen"));
        return screen;
    });
    openDashboard();

    // No video library in this application: the card says so instead of doing nothing.
    QWidget* videoteca = toolCard(QStringLiteral("Dudivuvuz UVO"));
    ASSERT_NE(videoteca, nullptr);
    EXPECT_FALSE(videoteca->isEnabled());
    EXPECT_EQ(videoteca->toolTip(), QStringLiteral("Disponible próximamente"));

    QWidget* gestion = toolCard(QStringLiteral("Gestión Escolar"));
    ASSERT_NE(gestion, nullptr);
    EXPECT_TRUE(gestion->toolTip().isEmpty());
    EXPECT_EQ(gestion->cursor().shape(), Qt::PointingHandCursor);
    click(gestion);
    // Depth 2 means the dashboard with the schools screen on top, so the screen was pushed once
    // and did not replace the page below.
    ASSERT_TRUE(waitUntil([&] {
        return harness->navigator().top()->objectName() == QLatin1String("schoolsScreen") &&
               harness->navigator().depth() == 2;
    }));

    // With a video library the card opens it.
    harness->navigator().pop();
    scope().setRoute(Route::VideoLibrary, [] {
        auto* screen = new QWidget;
        screen->setObjectName(QStringLiteral("videoLibraryScreen"));
        return screen;
    });
    // The fixture's pointer is reassigned in the same statement because toolCard searches through
    // it; left alone it would still refer to the replaced page.
    harness->navigator().replaceAll(dashboard = new DashboardPage(scope()));
    ASSERT_TRUE(waitUntil([&] { return toolCard(QStringLiteral("Dudivuvuz UVO")) != nullptr; }));
    click(toolCard(QStringLiteral("Dudivuvuz UVO")));
    EXPECT_TRUE(waitUntil(
        [&] { return harness->navigator().top()->objectName() == QLatin1String("videoLibraryScreen"); }));

    // The classroom tools open for the selected group; the coin needs none.
    for (const auto& [label, page] :
         {std::pair{QStringLiteral("Ruleta"), QStringLiteral("ruletaPage")},
          std::pair{QStringLiteral("Equipos"), QStringLiteral("equiposPage")},
          std::pair{QStringLiteral("Cara o Cruz"), QStringLiteral("caraCruzPage")}}) {
        SCOPED_TRACE(label.toStdString());
        // The previous pass left a tool page on top, so each tool starts again from a new
        // dashboard as the sole page.
        harness->navigator().replaceAll(dashboard = new DashboardPage(scope()));
        ASSERT_TRUE(waitUntil([&] { return toolCard(label) != nullptr; }));
        click(toolCard(label));
        EXPECT_TRUE(waitUntil([&] { return harness->navigator().top()->objectName() == page; }));
    }
}

// The number is changed while the dashboard is already open, so the button has to use the value in
// force at the moment of the click.
TEST_F(DashboardCardsTest, SupportButtonOpensTheChatOrSaysItCouldNot) {
    seedGrupo(seedCentro(QStringLiteral("Escuela X")), QStringLiteral("A"));
    // The expected link holds the digits alone: the first case's plus sign and spaces must be
    // gone, and the message text must be percent-encoded.
    const QString expectedUrl =
        QStringLiteral("https://wa.me/529981234567?text=Hola%2C%20necesito%20ayuda%20con%20Tavoru%20App.");
    // urlsHandedOver separates the two failures that share one message: without a number no link
    // is handed over (0), while a refusal by the system comes after the link was handed over (1).
    struct Case {
        const char* name;
        QString number;
        bool systemOpens;
        int urlsHandedOver;
        QString snack;
    };
    const Case cases[] = {
        {"number set", QStringLiteral("+52 998 123 4567"), true, 1, QString()},
        {"no number", QString(), true, 0, QStringLiteral("No se pudo abrir WhatsApp.")},
        {"the system cannot open it", QStringLiteral("529981234567"), false, 1,
         QStringLiteral("No se pudo abrir WhatsApp.")},
    };
    openDashboard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services->services.supportWhatsAppNumber = c.number;
        dialogs().urlsOpen = c.systemOpens;
        dialogs().openedUrls.clear();
        // Replaces the previous case's message with an empty one and waits for it. Otherwise the
        // third case could pass on the error text left by the second, which is identical.
        harness->shell->snackBar().showMessage(QString(), SnackKind::Neutral, 1);
        ASSERT_TRUE(waitUntil([&] { return harness->snack().isEmpty(); }));

        auto* button = findVisible<QPushButton>(dashboard, QStringLiteral("contactarSoporteButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(dialogs().openedUrls.size(), c.urlsHandedOver);
        if (c.urlsHandedOver) {
            // FullyEncoded keeps escapes such as %20 in the text; the default form could decode
            // them and the comparison would fail.
            EXPECT_EQ(dialogs().openedUrls.first().toString(QUrl::FullyEncoded), expectedUrl);
        }
        EXPECT_EQ(harness->snack(), c.snack);
        if (!c.snack.isEmpty()) {
            EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
        }
    }
}

// The ring while a sync runs; at rest, the changes still waiting (the seeded school and group).
TEST_F(DashboardCardsTest, SyncIndicatorShowsTheRingWhileSyncingAndWhatWaitsOtherwise) {
    seedGrupo(seedCentro(QStringLiteral("Escuela X")), QStringLiteral("A"));
    openDashboard();
    // Found with findChild and not findVisible, because the ring and the label take turns being
    // hidden and both pointers are needed from the start.
    QWidget* indicator = dashboard->findChild<QWidget*>(QStringLiteral("syncIndicator"));
    ASSERT_NE(indicator, nullptr);
    auto* pending = indicator->findChild<QLabel*>(QStringLiteral("syncIndicatorPending"));
    QWidget* ring = indicator->findChild<QWidget*>(QStringLiteral("syncIndicatorRing"));
    ASSERT_NE(pending, nullptr);
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(waitUntil([&] { return pending->isVisible(); }));
    // Two changes wait because seedCentro and seedGrupo each store one record; another seed above
    // would change this number.
    EXPECT_EQ(pending->text(), QStringLiteral("2 cambios por subir"));
    EXPECT_FALSE(ring->isVisible());

    // The sync state is held for as long as the lambda runs, so everything about the ring is
    // checked inside it. A failed ASSERT leaves the lambda only, and the check after it still
    // runs.
    services->services.sync.runWithSyncBlocked([&] {
        ASSERT_TRUE(waitUntil([&] { return ring->isVisible() && indicator->width() == 32; }));
        EXPECT_FALSE(pending->isVisible());
        EXPECT_EQ(ring->size(), QSize(16, 16));
        EXPECT_EQ(ring->toolTip(), QStringLiteral("Sincronizando con la nube..."));
    });
    // After the block ends the indicator must return to rest by itself, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return pending->isVisible() && !ring->isVisible(); }));
}

} // namespace
