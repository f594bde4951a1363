/*
 * Draws a school year's trimesters as a row of clickable cards, and the trimester under way as a
 * larger card with a button for grade registration. buildTrimestersGrid makes one buildTriCard per
 * date range, which in turn gets its badge from buildTriStatusBadge. Both kinds of card take their
 * title and colour from trimesterLook, so a trimester looks alike in both. No state is kept here:
 * ranges, the present day and the click actions come in as arguments, and an empty action means
 * there is nothing to open.
 */
#include "DashboardTrimesterCards.h"

#include "AppThemeData.h"
#include "BusyIndicator.h"
#include "DashboardCard.h"
#include "Icons.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {

const QColor kTitleColor(0x2D3436);
const QColor kDatesColor(0x9E9E9E);
const QColor kActiveGreen(0x4CAF50);
// Room below and beside the cards for their shadows, which the grid would otherwise cut off.
constexpr int kShadowRoom = 24;

} // namespace

// Numbers are not checked: whatever is neither 1 nor 2 gets the look of the third trimester.
TrimesterLook trimesterLook(int n) {
    switch (n) {
    case 1:
        return {QStringLiteral("1er Trimestre"), QColor(0x4A90E2), QStringLiteral("looks_one")};
    case 2:
        return {QStringLiteral("2do Trimestre"), QColor(0xF5A623), QStringLiteral("looks_two")};
    default:
        return {QStringLiteral("3er Trimestre"), QColor(0x7ED321), QStringLiteral("looks_3")};
    }
}

QWidget* buildTrimestersGrid(const QList<TrimesterRange>& ranges, const QDate& today,
                             const TrimestreOpener& openerFor) {
    // No ranges means they are not loaded yet, so the caller gets a progress indicator in place of
    // the grid, under another object name.
    if (ranges.isEmpty()) {
        QWidget* busy = makeCenteredBusy();
        busy->setObjectName(QStringLiteral("trimestersLoading"));
        return busy;
    }
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("trimestersGrid"));
    auto* layout = new QVBoxLayout(grid);
    layout->setContentsMargins(0, 0, 0, kShadowRoom);
    layout->setSpacing(0);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(makeIconLabel(QStringLiteral("calendar_today"), kTitleColor, 20, grid));
    title->addWidget(
        makeCardText(QStringLiteral("Registro del Ciclo Escolar"), 18, 700, kTitleColor, 0, grid));
    title->addStretch();
    layout->addLayout(title);
    layout->addSpacing(20);
    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    // Trimesters count from 1 while the list counts from 0, so trimester 2 takes ranges.at(1).
    for (int n = 1; n <= ranges.size(); ++n) {
        // openerFor is called here, while the card is being built, and not on the click. It must
        // therefore be callable itself, though the action it returns may be empty.
        QWidget* card = buildTriCard(n, ranges.at(n - 1), today, openerFor(n));
        card->setParent(grid);
        row->addWidget(card, 1);
    }
    layout->addLayout(row);
    return grid;
}

QWidget* buildTriCard(int n, const TrimesterRange& range, const QDate& today, std::function<void()> open) {
    const TrimesterLook look = trimesterLook(n);
    const TrimesterStatus status = trimesterStatus(range, today);
    // Just the trimester under way is emphasised: a stronger shadow, a border in its colour and
    // "Gestionar" as the action text. Past and coming ones differ from each other in the badge.
    const bool current = status == TrimesterStatus::EnCurso;

    auto* card = new DashboardCard(20);
    card->setObjectName(QStringLiteral("triCard"));
    card->setProperty("trimestre", n);
    card->setProperty("status", trimesterStatusText(status));
    // Equal thirds of the row, whatever the texts inside measure.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    card->setShadow(withAlpha(look.color, current ? 0.12 : 0.05), 15, 8);
    if (current)
        card->setBorder(withAlpha(look.color, 0.5), 1.5);
    // Only a missing group leaves a trimester without its page.
    card->setAction(std::move(open), DashboardCard::kSelectGroupTip);

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->addWidget(makeCircleBadge(look.icon, look.color, withAlpha(look.color, 0.1), 40, 20, card));
    top->addStretch();
    // The badge is made without a parent. It becomes a child of the card when the top row is added
    // to the card's layout just below.
    top->addWidget(buildTriStatusBadge(status, look.color), 0, Qt::AlignVCenter);
    layout->addLayout(top);
    layout->addSpacing(16);
    QLabel* title = makeCardText(look.title, 16, 800, kTitleColor, 0, card);
    title->setObjectName(QStringLiteral("triCardTitle"));
    layout->addWidget(title);
    layout->addSpacing(4);
    QLabel* dates = makeCardText(formatRange(range), 12, 500, kDatesColor, 0, card);
    dates->setObjectName(QStringLiteral("triCardDates"));
    layout->addWidget(dates);
    layout->addSpacing(16);
    auto* bottom = new QHBoxLayout;
    // This text and the arrow beside it are plain labels without a click handler of their own; the
    // action was given to the card as a whole.
    QLabel* action = makeCardText(current ? QStringLiteral("Gestionar") : QStringLiteral("Ver detalles"), 13,
                                  700, look.color, 0, card);
    action->setObjectName(QStringLiteral("triCardAction"));
    bottom->addWidget(action);
    bottom->addStretch();
    bottom->addWidget(makeIconLabel(QStringLiteral("arrow_forward"), look.color, 14, card), 0,
                      Qt::AlignVCenter);
    layout->addLayout(bottom);
    return card;
}

// The trimester's own colour is kept unless the status is finished or still to come; those two get
// a darker and a lighter grey. The chosen colour serves both the text and, at a tenth of its
// strength, the background.
QWidget* buildTriStatusBadge(TrimesterStatus status, const QColor& trimesterColor) {
    QColor color = trimesterColor;
    if (status == TrimesterStatus::Finalizado)
        color = QColor(0x757575);
    else if (status == TrimesterStatus::Proximo)
        color = QColor(0xBDBDBD);
    QLabel* badge = makeCardText(trimesterStatusText(status), 10, 700, color, 0.5);
    badge->setObjectName(QStringLiteral("triStatusBadge"));
    // setStyleSheet replaces the whole sheet, so the new rules are appended to the ones the label
    // already has instead of being set alone.
    badge->setStyleSheet(badge->styleSheet() +
                         QStringLiteral(" background: %1; border-radius: 12px; padding: 0 10px;")
                             .arg(withAlpha(color, 0.1).name(QColor::HexArgb)));
    // Style sheets draw square corners when the radius exceeds half the height.
    badge->setFixedHeight(24);
    return badge;
}

// The main colours follow the theme's primary colour given by the caller, not the trimester's;
// from trimesterLook only the title is used.
QWidget* buildActiveTrimesterCard(const ActiveTrimester& active, const QColor& primary,
                                  std::function<void()> registrar) {
    const TrimesterLook look = trimesterLook(active.numero);
    auto* card = new DashboardCard(16);
    card->setObjectName(QStringLiteral("activeTrimesterCard"));
    card->setProperty("trimestre", active.numero);
    card->setGradientFill(withAlpha(primary, 0.04), Qt::white);
    card->setBorder(withAlpha(primary, 0.2), 1.5);

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* dot = new QLabel(card);
    // The radius in the style below is half of this side, which makes the square a round dot.
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(kActiveGreen.name()));
    top->addWidget(dot, 0, Qt::AlignVCenter);
    top->addWidget(makeCardText(QStringLiteral("TRIMESTRE ACTIVO"), 10, 700, kActiveGreen, 0.5, card), 0,
                   Qt::AlignVCenter);
    top->addStretch();
    QLabel* tag = makeCardText(QStringLiteral("En Curso"), 10, 700, primary, 0, card);
    tag->setStyleSheet(tag->styleSheet() +
                       QStringLiteral(" background: %1; border-radius: 8px; padding: 4px 8px;")
                           .arg(withAlpha(primary, 0.1).name(QColor::HexArgb)));
    top->addWidget(tag, 0, Qt::AlignVCenter);
    layout->addLayout(top);
    layout->addSpacing(12);
    QLabel* title = makeCardText(look.title, 20, 700, QColor(0x212121), 0, card);
    title->setObjectName(QStringLiteral("activeTrimesterTitle"));
    layout->addWidget(title);
    layout->addSpacing(2);
    QLabel* dates = makeCardText(formatRange(active.range), 12, 400, kDatesColor, 0, card);
    dates->setObjectName(QStringLiteral("activeTrimesterDates"));
    layout->addWidget(dates);
    layout->addSpacing(16);

    auto* button = new QPushButton(QStringLiteral("Registrar Calificaciones"), card);
    button->setObjectName(QStringLiteral("registrarCalificacionesButton"));
    button->setIcon(materialIcon(QStringLiteral("edit_note"), Qt::white, 18));
    button->setIconSize(QSize(18, 18));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: none; "
                       "border-radius: 10px; padding: 12px; font-size: 12px; font-weight: bold; }")
            .arg(primary.name()));
    // The test must come before the move, since a moved-from function says nothing reliable about
    // whether an action was given. With the card as context object, the connection ends when the
    // card is destroyed. Without an action the button stays visible but is marked with the tip
    // about choosing a group.
    if (registrar) {
        button->setCursor(Qt::PointingHandCursor);
        QObject::connect(button, &QPushButton::clicked, card, std::move(registrar));
    } else {
        markNotAvailable(button, DashboardCard::kSelectGroupTip);
    }
    layout->addWidget(button);
    return card;
}

} // namespace tavoru
