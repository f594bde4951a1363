#pragma once

#include <QWidget>

class QSequentialAnimationGroup;

namespace tavoru {

// The school icon in its faint circle, moving down by 8 % of its height and back, for as long as
// it is shown.
class BobbingBadge : public QWidget {
    Q_OBJECT
public:
    BobbingBadge(int diameter, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_diameter;
    qreal m_offset = 0.0;
    QSequentialAnimationGroup* m_group;
};

} // namespace tavoru
