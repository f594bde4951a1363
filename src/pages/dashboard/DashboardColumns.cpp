/*
 * Places three given widgets in a grid that switches between two arrangements when a resize
 * crosses kWideMinimum. arrange() moves the same widgets between cells and turns the side box
 * layout, so nothing is rebuilt. At 1018 px the first column gets 1018 - 320 - 32 = 666 px.
 */
#include "DashboardColumns.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QResizeEvent>

namespace tavoru {

namespace {
constexpr int kColumnGap = 32;
constexpr int kStackedGap = 24;
} // namespace

DashboardColumns::DashboardColumns(QWidget* attendance, QWidget* activeTrimester, QWidget* tools,
                                   QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_attendance(attendance)
    , m_side(new QWidget(this))
    , m_sideLayout(new QBoxLayout(QBoxLayout::TopToBottom, m_side))
    , m_activeTrimester(activeTrimester) {
    setObjectName(QStringLiteral("dashboardColumns"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kColumnGap);
    m_grid->setVerticalSpacing(kColumnGap);
    m_sideLayout->setContentsMargins(0, 0, 0, 0);
    m_sideLayout->addWidget(activeTrimester, 0, Qt::AlignTop);
    m_sideLayout->addWidget(tools, 1, Qt::AlignTop);
    m_activeTrimester->setFixedWidth(kSideWidth);
    // arrange() returns early when the mode is unchanged and m_wide starts as true, so it is
    // flipped to let the first arrangement run.
    m_wide = false;
    arrange(true);
}

void DashboardColumns::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(event->size().width() >= kWideMinimum);
}

void DashboardColumns::arrange(bool wide) {
    if (wide == m_wide)
        return;
    m_wide = wide;
    m_grid->removeWidget(m_attendance);
    m_grid->removeWidget(m_side);
    m_grid->setColumnStretch(0, 1);
    if (wide) {
        m_sideLayout->setDirection(QBoxLayout::TopToBottom);
        m_sideLayout->setSpacing(kStackedGap);
        m_side->setFixedWidth(kSideWidth);
        m_grid->addWidget(m_attendance, 0, 0, Qt::AlignTop);
        m_grid->addWidget(m_side, 0, 1, Qt::AlignTop);
        m_grid->setColumnStretch(1, 0);
    } else {
        m_sideLayout->setDirection(QBoxLayout::LeftToRight);
        m_sideLayout->setSpacing(kColumnGap);
        // setFixedWidth() set both limits, so both are reset, or the row would stay 320 px wide.
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
        m_grid->addWidget(m_attendance, 0, 0, Qt::AlignTop);
        m_grid->addWidget(m_side, 1, 0, Qt::AlignTop);
    }
}

} // namespace tavoru
