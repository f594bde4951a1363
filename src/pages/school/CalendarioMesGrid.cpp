/*
 * Draws one month as a card of day cells and turns mouse positions back into dates. The kinds and
 * texts of the days are kept in two lists indexed by day of month minus one; setDays overwrites
 * them from a calendar, and painting, tooltips and tipoDia read the stored copies. Day cells are
 * placed, hit-tested and given their tooltip area through cellRect, so a change there moves all
 * three together. The widget does not decide what is selected: it reports clicks through
 * dayClicked and outlines the range handed to setSelection.
 */
#include "CalendarioMesGrid.h"

#include "CalendarioSEP.h"
#include "DayKindStyle.h"
#include "Icons.h"
#include "SpanishDates.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace tavoru {

namespace {

constexpr int kPadding = 10;
constexpr int kTitleHeight = 26;
constexpr int kWeekdayHeight = 18;
constexpr int kCellWidth = 32;
constexpr int kCellHeight = 30;
constexpr int kGap = 3;
// Six rows cover the longest case: a 31-day month that starts on a Sunday has 6 blank cells and 31
// days, 37 in all, more than five rows of 7. Using six for shorter months too keeps the cards the
// same height.
constexpr int kWeeks = 6;
constexpr int kIconSize = 11;

const QColor kText(0x212121);
const QColor kMutedText(0x9E9E9E);
const QColor kMarkedText(0x616161);
const QColor kSchoolDayBorder(0xE0E0E0);

QFont pixelFont(int size, bool bold) {
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

} // namespace

// Gives both lists one entry per day of the month. Later loops take their length from m_kinds and
// index m_texts alongside it, so the two must stay the same size. Until setDays runs, the days
// count as habil with no text.
CalendarioMesGrid::CalendarioMesGrid(int year, int month, QWidget* parent)
    : QWidget(parent)
    , m_first(year, month, 1) {
    // The month is padded to two digits: March 2025 gives calendarioMes_2025_03.
    setObjectName(QStringLiteral("calendarioMes_%1_%2").arg(year).arg(month, 2, 10, QLatin1Char('0')));
    setCursor(Qt::PointingHandCursor);
    const int days = m_first.daysInMonth();
    for (int day = 0; day < days; ++day) {
        m_kinds.append(TipoDiaEscolar::habil);
        m_texts.append(QString());
    }
    setFixedSize(sizeHint());
}

QSize CalendarioMesGrid::sizeHint() const {
    // With the constants above this is 20 + 224 + 18 = 262 wide and 20 + 26 + 18 + 180 + 15 = 259
    // high.
    return QSize(2 * kPadding + 7 * kCellWidth + 6 * kGap,
                 2 * kPadding + kTitleHeight + kWeekdayHeight + kWeeks * kCellHeight + (kWeeks - 1) * kGap);
}

// Copies what it needs and keeps no reference to `days`, so it has to be called again when the
// calendar changes.
void CalendarioMesGrid::setDays(const CalendarioSEP& days) {
    for (int index = 0; index < m_kinds.size(); ++index) {
        const QDate date = m_first.addDays(index);
        m_kinds[index] = days.getTipoDia(date);
        m_texts[index] = days.obtenerTooltipInhabil(date);
    }
    update();
}

void CalendarioMesGrid::setSelection(const QDate& from, const QDate& to) {
    m_selectionFrom = from;
    m_selectionTo = to;
    update();
}

// The month check also keeps the index inside the list. An invalid date has month 0, so it fails
// the check and gives fueraDeCiclo as well.
TipoDiaEscolar CalendarioMesGrid::tipoDia(const QDate& date) const {
    if (date.year() != year() || date.month() != month())
        return TipoDiaEscolar::fueraDeCiclo;
    return m_kinds.at(date.day() - 1);
}

QRect CalendarioMesGrid::cellRect(const QDate& date) const {
    if (date.year() != year() || date.month() != month())
        return {};
    // Monday-first weeks: the first week holds the days before the month's first Monday.
    const int index = date.day() - 1 + m_first.dayOfWeek() - 1;
    // In a month that starts on a Wednesday (dayOfWeek 3), day 1 has index 2, so column 2 of row
    // 0; day 6 has index 7, so column 0 of row 1, a Monday.
    const int column = index % 7;
    const int row = index / 7;
    return QRect(kPadding + column * (kCellWidth + kGap),
                 kPadding + kTitleHeight + kWeekdayHeight + row * (kCellHeight + kGap), kCellWidth,
                 kCellHeight);
}

// Gives an invalid date for the title, the padding, the weekday letters and the gaps between
// cells; callers must test for that.
QDate CalendarioMesGrid::dateAt(const QPoint& point) const {
    for (int index = 0; index < m_kinds.size(); ++index) {
        const QDate date = m_first.addDays(index);
        if (cellRect(date).contains(point))
            return date;
    }
    return {};
}

void CalendarioMesGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset centres the 1-pixel antialiased border on whole pixels and keeps it
    // inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, Qt::white);
    painter.setPen(QPen(QColor(0xE0E0E0), 1));
    painter.drawPath(card);

    painter.setPen(kText);
    painter.setFont(pixelFont(14, true));
    painter.drawText(QRect(kPadding + 2, kPadding, width() - 2 * kPadding, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1 %2").arg(nombreMes(month())).arg(year()));

    static const QString kWeekdayLetters[7] = {QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("M"),
                                               QStringLiteral("J"), QStringLiteral("V"), QStringLiteral("S"),
                                               QStringLiteral("D")};
    painter.setFont(pixelFont(11, true));
    painter.setPen(QColor(0x757575));
    for (int column = 0; column < 7; ++column) {
        painter.drawText(QRect(kPadding + column * (kCellWidth + kGap), kPadding + kTitleHeight, kCellWidth,
                               kWeekdayHeight),
                         Qt::AlignCenter, kWeekdayLetters[column]);
    }

    const QColor selectionColor = palette().color(QPalette::Highlight);
    const QFont dayFont = pixelFont(12, false);
    for (int index = 0; index < m_kinds.size(); ++index) {
        const QDate date = m_first.addDays(index);
        const TipoDiaEscolar tipo = m_kinds.at(index);
        const QRectF cell = QRectF(cellRect(date)).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool schoolDay = tipo == TipoDiaEscolar::habil;
        const DayKindStyle style = dayKindStyle(tipo);
        painter.setPen(QPen(schoolDay ? kSchoolDayBorder : style.accent, 1));
        painter.setBrush(schoolDay ? QColor(Qt::white) : style.background);
        painter.drawRoundedRect(cell, 5, 5);
        // Weekends stay plain, so a suspended weekday (drawn alike) still shows its mark.
        if (!schoolDay && tipo != TipoDiaEscolar::finDeSemana) {
            const QPixmap icon = materialPixmap(style.icon, style.accent.darker(160), kIconSize);
            painter.drawPixmap(QPointF(cell.right() - kIconSize - 1, cell.top() + 1), icon);
        }
        painter.setFont(dayFont);
        painter.setPen(schoolDay ? kText : tipo == TipoDiaEscolar::finDeSemana ? kMutedText : kMarkedText);
        painter.drawText(cell.adjusted(0, 3, 0, 0), Qt::AlignCenter, QString::number(date.day()));
        // Both ends are included, and `from` must not be later than `to`, or no day matches. The
        // range may reach beyond this month, so the same one can be given to several grids.
        const bool selected = m_selectionFrom.isValid() && m_selectionTo.isValid() &&
                              date >= m_selectionFrom && date <= m_selectionTo;
        if (selected) {
            // The brush still holds the cell's fill, which would cover the number and icon already
            // drawn.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(selectionColor, 2.5));
            painter.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 5, 5);
        }
    }
}

void CalendarioMesGrid::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The day under the pointer at release counts, so a press on one day let go over another
    // reports the second.
    const QDate date = dateAt(event->position().toPoint());
    if (date.isValid())
        Q_EMIT dayClicked(date, event->modifiers());
}

bool CalendarioMesGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate date = dateAt(help->pos());
        if (!date.isValid()) {
            // Moving from a day to a gap must not leave the previous day's text on screen.
            QToolTip::hideText();
            event->ignore();
        } else {
            // The cell's rectangle limits the tooltip: once the pointer leaves it the text is
            // hidden, and the next day can show its own.
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("%1\n%2").arg(fechaConAnio(date), m_texts.at(date.day() - 1)),
                               this, cellRect(date));
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace tavoru
