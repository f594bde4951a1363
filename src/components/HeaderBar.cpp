/*
 * Builds a fixed-height frame whose horizontal layout, installed on the frame itself, takes the
 * caller's margins and spacing.
 */
#include "HeaderBar.h"

#include "Widgets.h"

#include <QHBoxLayout>

namespace tavoru {

HeaderBar::HeaderBar(const QMargins& margins, int spacing, QWidget* parent)
    : QFrame(parent)
    , m_row(new QHBoxLayout(this)) {
    setRole(this, StyleRole::WhiteBar);
    setFixedHeight(60);
    m_row->setContentsMargins(margins);
    m_row->setSpacing(spacing);
}

} // namespace tavoru
