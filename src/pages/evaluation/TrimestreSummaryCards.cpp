/*
 * Paints and arranges the summary cards, and turns a click on the report card into a signal for
 * the owner. A card draws its own background, border and stripe, while child labels show its
 * texts. The container sets the fixed texts once; setValues replaces the changing ones and can be
 * called again at any time. Mouse state lives in the card, whose clicked signal the container
 * passes on as reporteClicked.
 */
#include "TrimestreSummaryCards.h"

#include "AppThemeData.h"
#include "CountText.h"
#include "DashboardCard.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavoru {

namespace {

const QColor kGreen(0x2E7D32);
const QColor kPink(0xD81B60);
const QColor kAmber(0xFF8F00);
const QColor kGold(0xB8860B);
const QColor kMaroon(0x7E1530);
const QColor kCaption(0x757575);
constexpr qreal kRadius = 16;

} // namespace

TrimestreSummaryCard::TrimestreSummaryCard(const QString& objectName, const QString& label,
                                           const QColor& color, const QString& caption, QWidget* parent)
    : QFrame(parent)
    , m_color(color) {
    setObjectName(objectName);
    // Makes Qt repaint the card when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);
    // Equal shares of a row, whatever the texts inside measure.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    QLabel* title = makeCardText(label, 13, 700, color, 0.3, this);
    title->setObjectName(QStringLiteral("cardLabel"));
    top->addWidget(title, 1, Qt::AlignVCenter);
    m_badge = makeCardText(QString(), 11, 700, color, 0, this);
    m_badge->setObjectName(QStringLiteral("cardBadge"));
    // Appended so that the style from makeCardText survives. The 11 px radius is half of the fixed
    // height of 22 set below.
    m_badge->setStyleSheet(m_badge->styleSheet() +
                           QStringLiteral(" background: %1; border-radius: 11px; padding: 0 10px;")
                               .arg(withAlpha(color, 0.12).name(QColor::HexArgb)));
    m_badge->setFixedHeight(22);
    top->addWidget(m_badge, 0, Qt::AlignVCenter);
    layout->addLayout(top);
    layout->addSpacing(14);
    m_value = makeCardText(QString(), 22, 800, QColor(0x212121), 0, this);
    m_value->setObjectName(QStringLiteral("cardValue"));
    layout->addWidget(m_value);
    layout->addSpacing(4);
    QLabel* captionLabel = makeCardText(caption, 12, 500, kCaption, 0, this);
    captionLabel->setObjectName(QStringLiteral("cardCaption"));
    layout->addWidget(captionLabel);
    // The height is frozen from the size hint at this point, so later texts cannot change it.
    // Anything added to the layout must come before this line.
    setFixedHeight(sizeHint().height());
}

// Both texts are replaced together, so a caller that wants to keep the badge has to pass it again.
void TrimestreSummaryCard::setTexts(const QString& badge, const QString& value) {
    m_badge->setText(badge);
    m_value->setText(value);
}

// Until this is called a card emits no clicks and shows no hover tint. The outline also replaces
// the card's own colour in the border and stripe.
void TrimestreSummaryCard::setClickable(const QColor& outline) {
    m_clickable = true;
    m_outline = outline;
    setCursor(Qt::PointingHandCursor);
    update();
}

void TrimestreSummaryCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_clickable ? 2.0 : 1.0;
    // A pen is centred on its path, so the box is inset by half the border: 1 px for the 2 px
    // outline, 0.5 px for the thin one. Without this the outer half of the line would be cut off
    // at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    // A light wash of the card's colour over white; the clickable card deepens it under the pointer.
    painter.fillPath(path, Qt::white);
    painter.fillPath(path, withAlpha(m_color, m_clickable && m_hover ? 0.16 : 0.07));
    painter.setPen(QPen(m_clickable ? m_outline : withAlpha(m_color, 0.25), border));
    painter.drawPath(path);
    // An accent stripe along the left edge marks the card's colour.
    painter.setClipPath(path);
    // Painted last, over the border, and clipped to the rounded path; unclipped, the 5 px stripe
    // would fill the corners square.
    painter.fillRect(QRectF(box.left(), box.top(), 5, box.height()), m_clickable ? m_outline : m_color);
}

void TrimestreSummaryCard::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QFrame::enterEvent(event);
}

void TrimestreSummaryCard::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QFrame::leaveEvent(event);
}

void TrimestreSummaryCard::mousePressEvent(QMouseEvent* event) {
    // Another button pressed while the left one is held clears the flag, so the release that
    // follows is not a click.
    m_pressed = m_clickable && event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void TrimestreSummaryCard::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release, both on the card. Sliding off and releasing
    // outside cancels it; sliding back before the release still counts.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    // Emitted last, so a slot that opens a dialog finds the press already cleared.
    if (click)
        Q_EMIT clicked();
}

TrimestreSummaryCards::TrimestreSummaryCards(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_alumnos(new TrimestreSummaryCard(QStringLiteral("alumnosCard"), QStringLiteral("Alumnos"), kGreen,
                                         QStringLiteral("Nombres formateados"), this))
    , m_asistencias(new TrimestreSummaryCard(QStringLiteral("asistenciasCard"), QStringLiteral("Asistencias"),
                                             kPink, QStringLiteral("Calendario oficial activo"), this))
    , m_evaluaciones(new TrimestreSummaryCard(QStringLiteral("evaluacionesCard"),
                                              QStringLiteral("Evaluaciones"), kAmber,
                                              QStringLiteral("Calificaciones ponderadas"), this)) {
    setObjectName(QStringLiteral("summaryCards"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    // Kept in a local variable because its texts stay fixed; the parent owns it, and the signal
    // connection is the remaining tie to it.
    auto* reporte =
        new TrimestreSummaryCard(QStringLiteral("reporteCard"), QStringLiteral("Reporte Trimestral"), kGold,
                                 QStringLiteral("Concentrado general en 1 clic"), this);
    reporte->setTexts(QStringLiteral("Listo"), QStringLiteral("Generar Registro"));
    reporte->setClickable(kMaroon);
    connect(reporte, &TrimestreSummaryCard::clicked, this, &TrimestreSummaryCards::reporteClicked);
    // The value stays blank until the first setValues call.
    m_evaluaciones->setTexts(QStringLiteral("5 Campos"), QString());
    // The list gives the order in both arrangements. Equal stretch together with the cards'
    // Ignored width policy makes them equally wide in a row.
    for (TrimestreSummaryCard* card : {m_alumnos, m_asistencias, m_evaluaciones, reporte})
        m_layout->addWidget(card, 1);
}

void TrimestreSummaryCards::setValues(int alumnos, const AttendanceCardTexts& asistencia, int rasgos) {
    m_alumnos->setTexts(countText(alumnos, QStringLiteral("Activo"), QStringLiteral("Activos")),
                        QStringLiteral("Matrícula"));
    m_asistencias->setTexts(asistencia.badge, asistencia.valor);
    // The constant badge is repeated because setTexts overwrites both labels.
    m_evaluaciones->setTexts(QStringLiteral("5 Campos"),
                             countText(rasgos, QStringLiteral("Rasgo NEM"), QStringLiteral("Rasgos NEM")));
}

void TrimestreSummaryCards::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width());
}

void TrimestreSummaryCards::arrange(int width) {
    // Exactly 850 px still stacks the cards; the row starts at 851.
    const auto direction = width > kRowMinWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

} // namespace tavoru
