/*
 * Wraps items into lines with a single routine, arrange, that serves both measuring and placing.
 * heightForWidth runs it without applying and setGeometry runs it with the real rectangle, so the
 * height reported and the height used follow the same wrapping rule. The layout owns the items in
 * m_items until takeAt hands one over.
 */
#include "FlowLayout.h"

#include <QWidget>

namespace tavoru {

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_horizontalSpacing : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    // Items of one line share its height and are centred on it.
    QList<std::pair<QLayoutItem*, QRect>> line;
    // A line's height is known only when it is complete, so its items are held back and centred
    // here: in a 40-high line, a 20-high item moves down 10.
    const auto placeLine = [&] {
        for (auto& [item, geometry] : line) {
            geometry.moveTop(geometry.top() + (lineHeight - geometry.height()) / 2);
            if (apply)
                item->setGeometry(geometry);
        }
        line.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().boundedTo(QSize(qMax(area.width(), 0), QWIDGETSIZE_MAX));
        // QRect::right() is x + width - 1, hence the + 1: at width 100 with spacing 10, two
        // 45-wide items end exactly at 100 and share a line. The first item of a line never wraps,
        // so no empty line appears.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            placeLine();
            x = area.x();
            y += lineHeight + m_verticalSpacing;
            lineHeight = 0;
        }
        line.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + m_horizontalSpacing;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // The last line has no following item to trigger its placement.
    placeLine();
    const QMargins margins = contentsMargins();
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace tavoru
