/*
 * Holds its blocks in one box layout and flips that layout's direction as the row's width crosses
 * the threshold.
 */
#include "ResponsiveRow.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace tavoru {

ResponsiveRow::ResponsiveRow(int sideBySideMinWidth, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_threshold(sideBySideMinWidth)
    , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void ResponsiveRow::addBlock(QWidget* block, bool fillHeight, int stretch) {
    block->setParent(this);
    // Equal shares side by side, whatever each block would like.
    block->setSizePolicy(QSizePolicy::Ignored, block->sizePolicy().verticalPolicy());
    m_layout->addWidget(block, stretch, fillHeight ? Qt::Alignment() : Qt::AlignTop);
}

bool ResponsiveRow::sideBySide() const {
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void ResponsiveRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const auto direction =
        event->size().width() >= m_threshold ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The threshold itself counts as wide: with 760, a width of 760 is side by side and 759
    // stacked. An unchanged direction is left alone, so ordinary resizes do not invalidate the
    // layout again.
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

} // namespace tavoru
