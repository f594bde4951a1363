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
constexpr int kHeaderHeight = 76;

QWidget* memberRow(const Alumno& alumno) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("equipoMiembro"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    const bool femenino = alumno.genero().toLower() == QLatin1String("femenino");
    QLabel* avatar =
        femenino ? makeCircleBadge(QStringLiteral("face_retouching_natural"), QColor(0xC2185B),
                                   QColor(0xF8BBD0), 28, 20)
                 : makeCircleBadge(QStringLiteral("face"), QColor(0x1976D2), QColor(0xBBDEFB), 28, 20);
    avatar->setObjectName(femenino ? QStringLiteral("avatarFemenino") : QStringLiteral("avatarMasculino"));
    layout->addWidget(avatar);
    QLabel* nombre = makeStyledLabel(alumno.nombreCompleto(), 15, false, QColor(0x212121));
    nombre->setObjectName(QStringLiteral("equipoMiembroNombre"));
    nombre->setWordWrap(true);
    layout->addWidget(nombre, 1);
    return row;
}

} // namespace

EquipoCard::EquipoCard(int index, const QString& nombre, const QColor& color, const QList<Alumno>& miembros,
                       QWidget* parent)
    : QFrame(parent)
    , m_color(color) {
    setObjectName(QStringLiteral("equipoCard"));
    setProperty("equipo", index);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(14, 10, 14, 10);
    headerLayout->setSpacing(12);
    auto* badge = new QLabel(QString::number(index + 1), header);
    badge->setObjectName(QStringLiteral("equipoNumero"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(44, 44);
    badge->setStyleSheet(
        QStringLiteral("background: %1; color: #FFFFFF; border-radius: 10px; font-size: 22px;"
                       " font-weight: bold;")
            .arg(color.name()));
    headerLayout->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* name = makeStyledLabel(nombre, 18, true, color, header);
    name->setObjectName(QStringLiteral("equipoNombre"));
    titles->addWidget(name);
    QLabel* count = makeStyledLabel(QStringLiteral("%1 integrantes").arg(miembros.size()), 13, false,
                                    QColor(0x616161), header);
    count->setObjectName(QStringLiteral("equipoIntegrantes"));
    titles->addWidget(count);
    headerLayout->addLayout(titles, 1);
    layout->addWidget(header);

    // A team larger than its card scrolls inside it rather than stretching its row.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* members = new QWidget;
    auto* membersLayout = new QVBoxLayout(members);
    membersLayout->setContentsMargins(14, 10, 14, 10);
    membersLayout->setSpacing(0);
    for (const Alumno& alumno : miembros)
        membersLayout->addWidget(memberRow(alumno));
    membersLayout->addStretch(1);
    scroll->setWidget(members);
    layout->addWidget(scroll, 1);
}

void EquipoCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(outline, Qt::white);
    painter.save();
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
    const int cardWidth = qMax(1, (width - (cols - 1) * kSpacing) / cols);
    return QSize(cardWidth, qRound(cardWidth / kAspect));
}

int EquiposGrid::heightFor(int width) const {
    if (m_cards.isEmpty())
        return 0;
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
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

} // namespace tavoru
