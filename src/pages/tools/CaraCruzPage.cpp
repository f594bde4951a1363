/*
 * Runs a coin toss from tap to count. _flip() raises _flipping and starts a timed animation whose
 * ticks move the coin; when it finishes, _finishFlip() draws the side, counts it and starts the
 * bounce. _flipping, _result and _tally are the whole state, and _refresh() copies them to the
 * widgets, so a method that changes them must call it afterwards. The count labels are reached by
 * object name, which ties _buildStatColumn() to _refresh().
 */
#include "CaraCruzPage.h"

#include "AppScope.h"
#include "CoinSound.h"
#include "CoinSoundPlayer.h"
#include "CoinWidget.h"
#include "Icons.h"
#include "TopBar.h"
#include "Widgets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavoru {

namespace {

const QColor kCaraColor(0xD6A033);
const QColor kCruzColor(0x3B6FA0);
const QColor kTotalColor(0x37474F);

// The label has no parent until a layout adopts it. QColor::name() writes #RRGGBB, so a colour's
// alpha is lost here. The weight goes in as its number, DemiBold as 600, which is also the style
// sheet's scale.
QLabel* centredLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    // In the label's own style sheet: the application's QLabel rule would override a plain font.
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: %3;")
            .arg(color.name())
            .arg(pixelSize)
            .arg(int(weight)));
    return label;
}

QFrame* verticalRule() {
    auto* rule = new QFrame;
    rule->setFixedWidth(1);
    rule->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return rule;
}

} // namespace

// _random starts at the page's own generator, which setRandomGenerator() can replace; tosses go
// through the pointer, not through _ownRandom.
CaraCruzPage::CaraCruzPage(AppScope& scope, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Cara o Cruz"), Leading::Back, parent)
    , _ownRandom(QRandomGenerator::securelySeeded())
    , _random(&_ownRandom)
    , _flipAnimation(new QVariantAnimation(this))
    , _bounceAnimation(new QVariantAnimation(this))
    , _player(new CoinSoundPlayer(coinSoundWav(), this))
    , _reiniciarButton(new QToolButton(this)) {
    setObjectName(QStringLiteral("caraCruzPage"));
    _reiniciarButton->setObjectName(QStringLiteral("reiniciarButton"));
    setRole(_reiniciarButton, StyleRole::TopbarButton);
    _reiniciarButton->setIcon(materialIcon(QStringLiteral("refresh"), Qt::white, 24));
    _reiniciarButton->setIconSize(QSize(24, 24));
    _reiniciarButton->setText(QStringLiteral("Reiniciar"));
    _reiniciarButton->setToolTip(QStringLiteral("Reiniciar"));
    _reiniciarButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _reiniciarButton->setCursor(Qt::PointingHandCursor);
    _reiniciarButton->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 15px; }"));
    connect(_reiniciarButton, &QToolButton::clicked, this, &CaraCruzPage::_resetCounters);
    topBar()->addTrailing(_reiniciarButton);

    // Linear time; the easing lives in the pose and bounce rules.
    _flipAnimation->setObjectName(QStringLiteral("flipAnimation"));
    _flipAnimation->setDuration(kCoinFlipMs);
    // The ends must be doubles: between two ints the animation would interpolate integers, and the
    // coin would not get the steps in between.
    _flipAnimation->setStartValue(0.0);
    _flipAnimation->setEndValue(1.0);
    _bounceAnimation->setObjectName(QStringLiteral("bounceAnimation"));
    _bounceAnimation->setDuration(kCoinBounceMs);
    _bounceAnimation->setStartValue(0.0);
    _bounceAnimation->setEndValue(1.0);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("caraCruzBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the rule on this widget; a bare background declaration would reach the
    // children too.
    body->setStyleSheet(QStringLiteral("#caraCruzBody { background: #F5F5F7; }"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(32, 20, 32, 24);
    layout->setSpacing(0);
    layout->addWidget(_buildStatsBar(), 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    _coin = new CoinWidget;
    // The only item with a stretch factor, so spare height goes to the coin, which scales its
    // drawing to the room it gets.
    layout->addWidget(_coin, 4);
    layout->addSpacing(16);

    _lanzarButton = new QPushButton;
    _lanzarButton->setObjectName(QStringLiteral("lanzarButton"));
    _lanzarButton->setCursor(Qt::PointingHandCursor);
    _lanzarButton->setIconSize(QSize(28, 28));
    // The 32px corner radius in the style sheet is half of this height and makes the ends round;
    // change the two together.
    _lanzarButton->setMinimumHeight(64);
    _lanzarButton->setMinimumWidth(320);
    const QColor primary = scope.theme().primary;
    _lanzarButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 32px;"
                       " padding: 0 36px; font-size: 22px; font-weight: bold; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:disabled { background: #B0BEC5; color: white; }")
            .arg(primary.name(), primary.darker(115).name()));
    auto* buttonShadow = new QGraphicsDropShadowEffect(_lanzarButton);
    buttonShadow->setBlurRadius(18);
    buttonShadow->setOffset(0, 4);
    buttonShadow->setColor(withAlpha(primary, 0.35));
    _lanzarButton->setGraphicsEffect(buttonShadow);
    layout->addWidget(_lanzarButton, 0, Qt::AlignHCenter);
    layout->addSpacing(16);

    auto* hint = centredLabel(QStringLiteral("Toca la moneda o presiona el botón"), 16, QFont::Normal,
                              QColor(0x757575));
    hint->setObjectName(QStringLiteral("caraCruzHint"));
    layout->addWidget(hint);
    setBody(body);

    // The coin stays clickable during a flip, unlike the button, so it is the guard in _flip()
    // that ignores those taps.
    connect(_coin, &CoinWidget::clicked, this, &CaraCruzPage::_flip);
    connect(_lanzarButton, &QPushButton::clicked, this, &CaraCruzPage::_flip);
    // Naming _coin as the context ends the connection when the coin is destroyed, so the lambda
    // does not reach a dead widget.
    connect(_flipAnimation, &QVariantAnimation::valueChanged, _coin,
            [this](const QVariant& value) { _coin->setFlipProgress(value.toDouble()); });
    connect(_flipAnimation, &QVariantAnimation::finished, this, &CaraCruzPage::_finishFlip);
    connect(_bounceAnimation, &QVariantAnimation::valueChanged, _coin,
            [this](const QVariant& value) { _coin->setBounceScale(coinBounceScale(value.toDouble())); });
    // Comes last because it dereferences the stats bar, its labels, the coin and the button, which
    // must all exist by now.
    _refresh();
}

QWidget* CaraCruzPage::_buildStatsBar() {
    _statsBar = new QFrame;
    _statsBar->setObjectName(QStringLiteral("statsBar"));
    _statsBar->setAttribute(Qt::WA_StyledBackground);
    _statsBar->setStyleSheet(QStringLiteral("#statsBar { background: white; border-radius: 20px; }"));
    _statsBar->setMinimumWidth(600);
    auto* shadow = new QGraphicsDropShadowEffect(_statsBar);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 30));
    _statsBar->setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(_statsBar);
    row->setContentsMargins(28, 12, 28, 12);
    row->setSpacing(24);
    // The three columns have stretch 1 and the rules none, so the columns share the width evenly.
    row->addWidget(_buildStatColumn(QStringLiteral("👑"), QStringLiteral("Cara"), kCaraColor,
                                    QStringLiteral("cara"), true),
                   1);
    row->addWidget(verticalRule());
    row->addWidget(_buildStatColumn(QStringLiteral("✝️"), QStringLiteral("Cruz"), kCruzColor,
                                    QStringLiteral("cruz"), true),
                   1);
    row->addWidget(verticalRule());
    row->addWidget(_buildStatColumn(QStringLiteral("🎯"), QStringLiteral("Total"), kTotalColor,
                                    QStringLiteral("total"), false),
                   1);
    return _statsBar;
}

// The labels are named from `name`: "cara" gives "caraCount" and "caraPercent". _refresh() looks
// up exactly these names and uses the result unchecked, so renaming one here means renaming it
// there. The total has no percentage label, and _refresh() asks for none.
QWidget* CaraCruzPage::_buildStatColumn(const QString& emoji, const QString& label, const QColor& color,
                                        const QString& name, bool withPercent) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addStretch(1);
    header->addWidget(centredLabel(emoji, 26, QFont::Normal, color));
    header->addWidget(centredLabel(label, 18, QFont::Medium, QColor(0x616161)));
    header->addStretch(1);
    layout->addLayout(header);
    QLabel* count = centredLabel(QStringLiteral("0"), 24, QFont::Bold, color);
    count->setObjectName(name + QStringLiteral("Count"));
    layout->addWidget(count);
    if (withPercent) {
        QLabel* percent = centredLabel(QStringLiteral("0"), 18, QFont::DemiBold, color.lighter(115));
        percent->setObjectName(name + QStringLiteral("Percent"));
        layout->addWidget(percent);
    }
    // The total's column is one line shorter; the stretch keeps its header level with the other
    // two.
    layout->addStretch(1);
    return column;
}

void CaraCruzPage::_flip() {
    if (_flipping)
        return;
    _flipping = true;
    // Forgetting the last side also returns the coin to its gold colours during the flight, even
    // after a cruz.
    _result.reset();
    _refresh();
    _flipAnimation->stop();
    _flipAnimation->start();
}

// The side is drawn only now, so nothing shown during the flight depends on it. _result, _flipping
// and _tally must all be set before _refresh(), which shows the word, the counts and the enabled
// button together.
void CaraCruzPage::_finishFlip() {
    const CoinSide side = coinSideFromRandom(_random->generate());
    _playSound();
    _result = side;
    _flipping = false;
    _tally.add(side);
    _refresh();
    // start() does nothing on a running animation, so a bounce still under way is stopped to begin
    // again from 0.
    _bounceAnimation->stop();
    _bounceAnimation->start();
}

void CaraCruzPage::_playSound() {
    _player->play();
}

// A flip in the air is left running: resetting after five tosses during the sixth shows nothing
// counted, and the landing then counts as the first.
void CaraCruzPage::_resetCounters() {
    _tally = {};
    _result.reset();
    _refresh();
}

void CaraCruzPage::_refresh() {
    const int total = _tally.total();
    // Before the first toss, and after a reset, there is nothing to clear or show; the hidden bar
    // also leaves its room to the coin.
    _reiniciarButton->setVisible(total > 0);
    _statsBar->setVisible(total > 0);
    _statsBar->findChild<QLabel*>(QStringLiteral("caraCount"))->setText(QString::number(_tally.cara));
    _statsBar->findChild<QLabel*>(QStringLiteral("cruzCount"))->setText(QString::number(_tally.cruz));
    _statsBar->findChild<QLabel*>(QStringLiteral("totalCount"))->setText(QString::number(total));
    // Reached with a total of 0 as well, from the constructor and after a reset, so
    // coinPercentText must accept it.
    _statsBar->findChild<QLabel*>(QStringLiteral("caraPercent"))
        ->setText(coinPercentText(_tally.cara, total));
    _statsBar->findChild<QLabel*>(QStringLiteral("cruzPercent"))
        ->setText(coinPercentText(_tally.cruz, total));

    // Passing false also rewinds the coin's flip progress to 0.
    _coin->setFlipping(_flipping);
    _coin->setResult(_result);
    _lanzarButton->setEnabled(!_flipping);
    _lanzarButton->setText(_flipping ? QStringLiteral("Lanzando...") : QStringLiteral("¡Lanza la moneda!"));
    _lanzarButton->setIcon(
        materialIcon(_flipping ? QStringLiteral("sync") : QStringLiteral("monetization_on"), Qt::white, 28));
}

} // namespace tavoru
