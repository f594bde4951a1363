#include "AsistenciaGridCanvas.h"

#include "AppThemeData.h"
#include "AttendanceStateStyle.h"
#include "DayKindStyle.h"
#include "Icons.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace tavoru {

namespace {

constexpr int kBox = 30;
const QColor kHeaderBackground(0xF5F5F5);
const QColor kRowLine(0xEEEEEE);
const QColor kTodayBackground(0xFFEBEE);
const QColor kTodaySide(0xE57373);
const QColor kTodayTop(0xEF5350);
const QColor kTodayText(0xD32F2F);

QFont pixelFont(int pixels, bool bold) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void paintTodaySides(QPainter& painter, const QRectF& rect) {
    painter.fillRect(QRectF(rect.left(), rect.top(), 1.5, rect.height()), kTodaySide);
    painter.fillRect(QRectF(rect.right() - 1.5, rect.top(), 1.5, rect.height()), kTodaySide);
}

} // namespace

AsistenciaNombresColumn::AsistenciaNombresColumn(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("nombresColumn"));
    setFixedSize(kWidth, AsistenciaDiasGrid::kHeaderHeight);
    // The hand over a name, not over the header: only the rows open a record.
    setMouseTracking(true);
}

std::optional<int> AsistenciaNombresColumn::rowAt(const QPoint& pos) const {
    const int y = pos.y() - AsistenciaDiasGrid::kHeaderHeight;
    if (y < 0 || pos.x() < 0 || pos.x() >= kWidth)
        return std::nullopt;
    const int row = y / kGridRowHeight;
    return row < m_nombres.size() ? std::optional<int>(row) : std::nullopt;
}

void AsistenciaNombresColumn::mouseMoveEvent(QMouseEvent* event) {
    setCursor(rowAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void AsistenciaNombresColumn::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<int> row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row)
        Q_EMIT nombreClicked(*row);
    QWidget::mouseReleaseEvent(event);
}

void AsistenciaNombresColumn::setNombres(QStringList nombres) {
    m_nombres = std::move(nombres);
    setFixedHeight(AsistenciaDiasGrid::kHeaderHeight + kGridRowHeight * static_cast<int>(m_nombres.size()));
    update();
}

void AsistenciaNombresColumn::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, Qt::white);
    const int inner = kWidth - 2;
    const int header = AsistenciaDiasGrid::kHeaderHeight;
    painter.fillRect(QRect(0, 0, inner, header), kHeaderBackground);
    painter.fillRect(QRect(0, header - 1, inner, 1), QColor(0xE0E0E0));
    painter.setFont(pixelFont(14, true));
    painter.setPen(QColor(0x616161));
    painter.drawText(QRect(16, 0, 32, header), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No."));
    painter.setPen(QColor(0x212121));
    painter.drawText(QRect(56, 0, inner - 64, header), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Alumno"));

    const int first = std::max(0, (dirty.top() - header) / kGridRowHeight);
    const int last =
        std::min(static_cast<int>(m_nombres.size()) - 1, (dirty.bottom() - header) / kGridRowHeight);
    const QFont numberFont = pixelFont(14, true);
    const QFont nameFont = pixelFont(14, false);
    for (int row = first; row <= last; ++row) {
        const QRect rect(0, header + row * kGridRowHeight, inner, kGridRowHeight);
        painter.fillRect(QRect(0, rect.bottom(), inner, 1), kRowLine);
        painter.setFont(numberFont);
        painter.setPen(QColor(0x757575));
        painter.drawText(QRect(16, rect.top(), 32, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(row + 1));
        painter.setFont(nameFont);
        painter.setPen(QColor(0x212121));
        const QRect nameRect(56, rect.top(), inner - 56 - 12, rect.height());
        painter.drawText(
            nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(m_nombres.at(row), Qt::ElideRight, nameRect.width()));
    }
    painter.fillRect(QRect(inner, 0, 2, height()), QColor(0xE0E0E0));
}

AsistenciaDiasGrid::AsistenciaDiasGrid(const PendingMarks& pending, QColor focusColor, QWidget* parent)
    : QWidget(parent)
    , m_pending(pending)
    , m_focusColor(std::move(focusColor))
    , m_letterFont(pixelFont(13, true))
    , m_weekdayFont(pixelFont(10, false))
    , m_dayFont(pixelFont(14, true)) {
    setObjectName(QStringLiteral("diasGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    updateHeight();
}

void AsistenciaDiasGrid::setMonth(const QDate& month, const QDate& today, QList<GridDay> days) {
    m_month = month;
    m_today = today;
    m_days = std::move(days);
    if (m_focus && (m_focus->day > dayCount() || !isSchoolDay(m_focus->day)))
        m_focus.reset();
    update();
}

void AsistenciaDiasGrid::setAlumnos(QStringList alumnoIds) {
    m_alumnoIds = std::move(alumnoIds);
    if (m_focus && m_focus->row >= rowCount())
        m_focus.reset();
    updateHeight();
    update();
}

void AsistenciaDiasGrid::setStored(MapaAsistencias stored) {
    m_stored = std::move(stored);
    update();
}

void AsistenciaDiasGrid::setOffset(int offset) {
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void AsistenciaDiasGrid::updateHeight() {
    setFixedHeight(kHeaderHeight + kGridRowHeight * rowCount());
}

bool AsistenciaDiasGrid::isSchoolDay(int day) const {
    return day >= 1 && day <= dayCount() && m_days.at(day - 1).tipo == TipoDiaEscolar::habil;
}

bool AsistenciaDiasGrid::isToday(int day) const {
    return sameMonth(m_month, m_today) && m_today.day() == day;
}

EstadoAsistencia AsistenciaDiasGrid::shownState(int row, int day) const {
    return cellState(m_pending, m_stored, m_alumnoIds.at(row), QDate(m_month.year(), m_month.month(), day));
}

bool AsistenciaDiasGrid::shownPending(int row, int day) const {
    return isPending(m_pending, m_alumnoIds.at(row), day);
}

bool AsistenciaDiasGrid::shownAssumed(int row, int day) const {
    return cellSource(m_pending, m_stored, m_alumnoIds.at(row),
                      QDate(m_month.year(), m_month.month(), day)) == CellSource::assumed;
}

QRect AsistenciaDiasGrid::headerRect(int day) const {
    return QRect((day - 1) * kGridDayWidth - m_offset, 0, kGridDayWidth, kHeaderHeight);
}

QRect AsistenciaDiasGrid::cellRect(const GridCell& cell) const {
    return QRect((cell.day - 1) * kGridDayWidth - m_offset, kHeaderHeight + cell.row * kGridRowHeight,
                 kGridDayWidth, kGridRowHeight);
}

QRect AsistenciaDiasGrid::boxRect(const GridCell& cell) const {
    const QRect rect = cellRect(cell);
    return QRect(rect.center().x() - kBox / 2 + 1, rect.center().y() - kBox / 2 + 1, kBox, kBox);
}

std::optional<GridCell> AsistenciaDiasGrid::cellAt(const QPoint& pos) const {
    if (pos.y() < kHeaderHeight || pos.x() < 0)
        return std::nullopt;
    const GridCell cell{(pos.y() - kHeaderHeight) / kGridRowHeight, (pos.x() + m_offset) / kGridDayWidth + 1};
    if (cell.row >= rowCount() || cell.day > dayCount())
        return std::nullopt;
    return cell;
}

QString AsistenciaDiasGrid::toolTipAt(const QPoint& pos) const {
    if (pos.x() < 0)
        return {};
    const int day = (pos.x() + m_offset) / kGridDayWidth + 1;
    if (day > dayCount())
        return {};
    if (pos.y() < kHeaderHeight)
        return m_days.at(day - 1).tooltip;
    // School-day cells explain themselves with their letter.
    const std::optional<GridCell> cell = cellAt(pos);
    if (!cell || isSchoolDay(day))
        return {};
    return m_days.at(day - 1).tooltip;
}

void AsistenciaDiasGrid::setFocusCell(const GridCell& cell) {
    if (m_focus)
        updateCell(*m_focus);
    m_focus = cell;
    updateCell(cell);
    Q_EMIT focusCellMoved(cell);
}

void AsistenciaDiasGrid::updateCell(const GridCell& cell) {
    update(cellRect(cell));
}

bool AsistenciaDiasGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // The rectangle keeps the tip while the pointer stays on the same day.
            const int day = (help->pos().x() + m_offset) / kGridDayWidth + 1;
            const QRect area =
                help->pos().y() < kHeaderHeight ? headerRect(day) : cellRect(*cellAt(help->pos()));
            QToolTip::showText(help->globalPos(), text, this, area);
        }
        return true;
    }
    return QWidget::event(event);
}

const QPixmap& AsistenciaDiasGrid::iconFor(TipoDiaEscolar tipo) const {
    const int key = static_cast<int>(tipo);
    auto found = m_icons.find(key);
    if (found == m_icons.end()) {
        const DayKindStyle style = dayKindStyle(tipo);
        found = m_icons.insert(key, materialPixmap(style.icon, style.accent, 16));
    }
    return *found;
}

void AsistenciaDiasGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, Qt::white);
    if (dayCount() == 0)
        return;
    const int firstDay = std::max(1, (dirty.left() + m_offset) / kGridDayWidth + 1);
    const int lastDay = std::min(dayCount(), (dirty.right() + m_offset) / kGridDayWidth + 1);
    if (dirty.top() < kHeaderHeight) {
        painter.fillRect(QRect(dirty.left(), 0, dirty.width(), kHeaderHeight), kHeaderBackground);
        painter.fillRect(QRect(dirty.left(), kHeaderHeight - 1, dirty.width(), 1), QColor(0xE0E0E0));
        for (int day = firstDay; day <= lastDay; ++day)
            paintHeader(painter, day);
    }
    const int firstRow = std::max(0, (dirty.top() - kHeaderHeight) / kGridRowHeight);
    const int lastRow = std::min(rowCount() - 1, (dirty.bottom() - kHeaderHeight) / kGridRowHeight);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int bottom = kHeaderHeight + (row + 1) * kGridRowHeight - 1;
        painter.fillRect(QRect(dirty.left(), bottom, dirty.width(), 1), kRowLine);
        for (int day = firstDay; day <= lastDay; ++day)
            paintCell(painter, GridCell{row, day});
    }
}

void AsistenciaDiasGrid::paintHeader(QPainter& painter, int day) const {
    const QRect rect = headerRect(day);
    const QRect top(rect.left(), rect.top() + 8, rect.width(), 18);
    const QRect bottom(rect.left(), rect.top() + 26, rect.width(), 22);
    if (isToday(day)) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), rect.height() - 1), kTodayBackground);
        paintTodaySides(painter, rect);
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 3), kTodayTop);
        painter.setPen(kTodayText);
        painter.setFont(pixelFont(10, true));
        painter.drawText(top, Qt::AlignCenter, QStringLiteral("HOY"));
        painter.setFont(m_dayFont);
        painter.drawText(bottom, Qt::AlignCenter, QString::number(day));
        return;
    }
    painter.setPen(QColor(0x757575));
    painter.setFont(m_weekdayFont);
    painter.drawText(top, Qt::AlignCenter,
                     weekdayLetter(QDate(m_month.year(), m_month.month(), day).dayOfWeek()));
    painter.setPen(QColor(0x212121));
    painter.setFont(m_dayFont);
    painter.drawText(bottom, Qt::AlignCenter, QString::number(day));
}

void AsistenciaDiasGrid::paintCell(QPainter& painter, const GridCell& cell) const {
    const QRect rect = cellRect(cell);
    const QRect inner(rect.left(), rect.top(), rect.width(), rect.height() - 1);
    const GridDay& info = m_days.at(cell.day - 1);
    const bool today = isToday(cell.day);
    if (info.tipo != TipoDiaEscolar::habil) {
        painter.fillRect(inner, dayKindStyle(info.tipo).background);
        const QPixmap& icon = iconFor(info.tipo);
        const QSizeF size = icon.deviceIndependentSize();
        painter.drawPixmap(
            QPointF(inner.center().x() + 1 - size.width() / 2, inner.center().y() + 1 - size.height() / 2),
            icon);
        if (today)
            paintTodaySides(painter, inner);
        return;
    }
    if (today) {
        painter.fillRect(inner, withAlpha(QColor(0xFFCDD2), 0.3));
        paintTodaySides(painter, inner);
    }
    const EstadoAsistencia estado = shownState(cell.row, cell.day);
    // A day without a mark shows the presente a save would write, faint and dashed, so it is never
    // taken for a day the teacher recorded.
    const bool assumed = shownAssumed(cell.row, cell.day);
    const AttendanceStateStyle style = attendanceStateStyle(estado);
    const QColor color = assumed ? withAlpha(style.gridColor, 0.4) : style.gridColor;
    const double border = shownPending(cell.row, cell.day) ? 2.5 : 1.0;
    const QRectF box = QRectF(boxRect(cell)).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(color, border, assumed ? Qt::DashLine : Qt::SolidLine));
    painter.setBrush(withAlpha(style.gridColor, assumed ? 0.05 : 0.15));
    painter.drawRoundedRect(box, 6, 6);
    painter.setFont(m_letterFont);
    painter.drawText(boxRect(cell), Qt::AlignCenter, style.letter);
    if (m_focus == cell && hasFocus()) {
        painter.setPen(QPen(m_focusColor, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(inner).adjusted(2, 2, -2, -2), 4, 4);
    }
}

void AsistenciaDiasGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const std::optional<GridCell> cell = cellAt(event->position().toPoint());
    // Only the box of a school day reacts; other days are not clickable.
    if (!cell || !isSchoolDay(cell->day) || !boxRect(*cell).contains(event->position().toPoint()))
        return;
    setFocusCell(*cell);
    Q_EMIT cellClicked(*cell);
}

std::optional<GridCell> AsistenciaDiasGrid::initialFocus() const {
    if (rowCount() == 0)
        return std::nullopt;
    const auto school = [this](int d) { return isSchoolDay(d); };
    // Today's column, or the nearest school day after it (else before it); in another month the
    // month's first school day.
    const int from = sameMonth(m_month, m_today) ? m_today.day() : 1;
    std::optional<int> day = nextSchoolDay(from - 1, 1, dayCount(), school);
    if (!day)
        day = nextSchoolDay(from + 1, -1, dayCount(), school);
    if (!day)
        return std::nullopt;
    return GridCell{0, *day};
}

void AsistenciaDiasGrid::moveFocus(int rows, int days) {
    if (!m_focus) {
        if (const std::optional<GridCell> first = initialFocus())
            setFocusCell(*first);
        return;
    }
    GridCell cell = *m_focus;
    if (days != 0) {
        const std::optional<int> day =
            nextSchoolDay(cell.day, days, dayCount(), [this](int d) { return isSchoolDay(d); });
        if (!day)
            return;
        cell.day = *day;
    }
    cell.row = std::clamp(cell.row + rows, 0, rowCount() - 1);
    setFocusCell(cell);
}

void AsistenciaDiasGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocus(0, -1);
        return;
    case Qt::Key_Right:
        moveFocus(0, 1);
        return;
    case Qt::Key_Up:
        moveFocus(-1, 0);
        return;
    case Qt::Key_Down:
        moveFocus(1, 0);
        return;
    default:
        break;
    }
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (plain && event->key() == Qt::Key_Space && m_focus) {
        Q_EMIT cellCycled(*m_focus);
        return;
    }
    if (plain && m_focus) {
        if (const std::optional<EstadoAsistencia> estado = estadoForKey(event->text())) {
            Q_EMIT cellTyped(*m_focus, *estado);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void AsistenciaDiasGrid::wheelEvent(QWheelEvent* event) {
    // A sideways wheel (or Shift with the wheel) scrolls the days; a plain wheel scrolls the rows.
    const QPoint delta = event->angleDelta();
    const int sideways =
        delta.x() != 0 ? delta.x() : (event->modifiers() & Qt::ShiftModifier ? delta.y() : 0);
    if (sideways == 0) {
        event->ignore();
        return;
    }
    Q_EMIT horizontalWheel(-sideways * kGridDayWidth / 120);
    event->accept();
}

void AsistenciaDiasGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_focus)
        updateCell(*m_focus);
    else if (const std::optional<GridCell> first = initialFocus())
        setFocusCell(*first);
}

void AsistenciaDiasGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_focus)
        updateCell(*m_focus);
}

} // namespace tavoru
