/*
 * Shows one team as a card and lays several cards out in a grid. The card's constructor builds its
 * widgets once; sizes and fonts that depend on the width are left to setCompact, which resizeEvent
 * calls again as the width changes, while the white ground, tinted header and border are painted
 * behind the children. The grid uses no layout: addCard takes the card over, resizeEvent places
 * the cards, and the height they need is published as the minimum height so that a surrounding
 * scroll area can follow.
 */
#include "EquipoCard.h"

#include "AppThemeData.h"
#include "Teams.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kSpacing = 16;
constexpr double kAspect = 0.85; // width ÷ height
constexpr int kRadius = 16;
// Shared by the header widget and the tinted band in paintEvent; both must use the same height or
// the tint no longer ends where the header does.
constexpr int kHeaderHeight = 76;
constexpr int kCompactWidth = 220;

QWidget* memberRow(const Alumno& alumno) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("equipoMiembro"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    // The comparison ignores case; any other value, an empty one included, gets the second avatar.
    const bool femenino = alumno.genero().toLower() == QLatin1String("femenino");
    QLabel* avatar =
        femenino ? makeCircleBadge(QStringLiteral("face_retouching_natural"), QColor(0xC2185B),
                                   QColor(0xF8BBD0), 28, 20)
                 : makeCircleBadge(QStringLiteral("face"), QColor(0x1976D2), QColor(0xBBDEFB), 28, 20);
    avatar->setObjectName(femenino ? QStringLiteral("avatarFemenino") : QStringLiteral("avatarMasculino"));
    layout->addWidget(avatar);
    auto* nombre = new QLabel(alumno.nombreCompleto(), row);
    // The card's constructor finds the label again by this object name, so the two strings must
    // stay equal: setCompact dereferences what was found.
    nombre->setObjectName(QStringLiteral("equipoMiembroNombre"));
    nombre->setWordWrap(true);
    layout->addWidget(nombre, 1);
    return row;
}

} // namespace

EquipoCard::EquipoCard(int index, const QString& nombre, const QColor& color, const QList<Alumno>& miembros,
                       QWidget* parent)
    : QFrame(parent)
    , m_color(color)
    , m_badge(new QLabel(QString::number(index + 1)))
    , m_name(new QLabel(nombre))
    , m_header(new QHBoxLayout)
    , m_members(new QVBoxLayout) {
    setObjectName(QStringLiteral("equipoCard"));
    setProperty("equipo", index);
    auto* layout = new QVBoxLayout(this);
    // The border painted in paintEvent covers the outer 2 px, so the children start just inside
    // it.
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    header->setLayout(m_header);
    m_badge->setObjectName(QStringLiteral("equipoNumero"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_header->addWidget(m_badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_name->setObjectName(QStringLiteral("equipoNombre"));
    m_name->setWordWrap(true);
    titles->addWidget(m_name);
    QLabel* count = makeStyledLabel(QStringLiteral("%1 integrantes").arg(miembros.size()), 13, false,
                                    QColor(0x616161), header);
    count->setObjectName(QStringLiteral("equipoIntegrantes"));
    titles->addWidget(count);
    m_header->addLayout(titles, 1);
    layout->addWidget(header);

    // A team larger than its card scrolls inside it rather than stretching its row.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* members = new QWidget;
    members->setLayout(m_members);
    m_members->setSpacing(0);
    for (const Alumno& alumno : miembros) {
        QWidget* row = memberRow(alumno);
        m_memberNames.append(row->findChild<QLabel*>(QStringLiteral("equipoMiembroNombre")));
        m_members->addWidget(row);
    }
    m_members->addStretch(1);
    scroll->setWidget(members);
    layout->addWidget(scroll, 1);
    // Must come after the loop, since it styles the collected name labels. m_compact is still
    // empty here and an empty optional differs from false, so this first call is not skipped.
    setCompact(false);
}

void EquipoCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    setCompact(width() < kCompactWidth);
}

void EquipoCard::setCompact(bool compact) {
    // Resizing by a pixel usually keeps the variant; returning here spares resetting the style
    // sheet of each label.
    if (m_compact == compact)
        return;
    m_compact = compact;
    const int badge = compact ? 34 : 44;
    m_badge->setFixedSize(badge, badge);
    m_badge->setStyleSheet(
        QStringLiteral("background: %1; color: #FFFFFF; border-radius: %2px; font-size: %3px;"
                       " font-weight: bold;")
            .arg(m_color.name())
            .arg(compact ? 8 : 10)
            .arg(compact ? 17 : 22));
    m_name->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: bold; color: %2; background: transparent;")
            .arg(compact ? 14 : 18)
            .arg(m_color.name()));
    const int margin = compact ? 8 : 14;
    m_header->setContentsMargins(margin, 10, margin, 10);
    m_header->setSpacing(compact ? 8 : 12);
    m_members->setContentsMargins(margin, 8, compact ? 4 : margin, 8);
    const QString memberCss =
        QStringLiteral("font-size: %1px; color: #212121; background: transparent;").arg(compact ? 13 : 15);
    for (QLabel* name : std::as_const(m_memberNames)) {
        name->setStyleSheet(memberCss);
        // The label's parent is the row made by memberRow, whose layout sets the gap between
        // avatar and name.
        name->parentWidget()->layout()->setSpacing(compact ? 6 : 10);
    }
}

void EquipoCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 2 px pen is centred on its path, so an inset of 1 px keeps the whole stroke inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(outline, Qt::white);
    painter.save();
    // The clip rounds the band's upper corners. It is restored before the outline is drawn,
    // because it would cut off the outer half of the stroke.
    painter.setClipPath(outline);
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), kHeaderHeight + 2), withAlpha(m_color, 0.14));
    painter.restore();
    painter.setPen(QPen(withAlpha(m_color, 0.55), 2));
    painter.drawPath(outline);
}

EquiposGrid::EquiposGrid(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("equiposGrid"));
}

// Cards are added before the grid is shown: they are placed only in resizeEvent, and a child moved
// under a visible parent stays hidden until it is shown.
void EquiposGrid::addCard(EquipoCard* card) {
    card->setParent(this);
    m_cards.append(card);
    setMinimumHeight(heightFor(width()));
}

int EquiposGrid::columns() const {
    return teamGridColumns(int(m_cards.size()));
}

QSize EquiposGrid::cardSize(int width) const {
    const int cols = columns();
    // For a width of 1000 and 3 columns: (1000 − 32) / 3 = 322, and 322 / 0.85 gives a height of
    // 379. The lower bound keeps the size positive when the gaps alone exceed the width.
    const int cardWidth = qMax(1, (width - (cols - 1) * kSpacing) / cols);
    return QSize(cardWidth, qRound(cardWidth / kAspect));
}

int EquiposGrid::heightFor(int width) const {
    if (m_cards.isEmpty())
        return 0;
    // Rounds up: 5 cards in 3 columns give (5 + 2) / 3 = 2 rows, so cards 379 high need 2 × 379 +
    // 16 = 774.
    const int rows = int((m_cards.size() + columns() - 1) / columns());
    return rows * cardSize(width).height() + (rows - 1) * kSpacing;
}

void EquiposGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize card = cardSize(width());
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / columns(), column = i % columns();
        m_cards.at(i)->setGeometry(column * (card.width() + kSpacing), row * (card.height() + kSpacing),
                                   card.width(), card.height());
    }
    // The rows' height follows the width; as a minimum it makes the scrolling area scroll.
    const int height = heightFor(width());
    // A new minimum may bring another resize; leaving an equal value alone lets that exchange come
    // to rest.
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

} // namespace tavoru
