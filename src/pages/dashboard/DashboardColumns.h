#pragma once

#include <QWidget>

class QBoxLayout;
class QGridLayout;

namespace tavoru {

// The dashboard's middle band. When the window is wide enough, the attendance card takes the free
// width beside a 320-px column with the active-trimester card over the tools; otherwise the card
// takes the whole width (so the week strip keeps its five days) and the two side pieces sit in a
// row beneath it.
class DashboardColumns : public QWidget {
    Q_OBJECT
public:
    // The narrowest band that still holds the card with all five days beside the side column.
    static constexpr int kWideMinimum = 1018;
    static constexpr int kSideWidth = 320;

    DashboardColumns(QWidget* attendance, QWidget* activeTrimester, QWidget* tools,
                     QWidget* parent = nullptr);

    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool wide);

    QGridLayout* m_grid;
    QWidget* m_attendance;
    QWidget* m_side;
    QBoxLayout* m_sideLayout;
    QWidget* m_activeTrimester;
    bool m_wide = true;
};

} // namespace tavoru
