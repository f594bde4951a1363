#pragma once

#include <QAbstractButton>

namespace tavoru {

// An on/off switch: a rounded track in the theme's primary colour when on, grey when off, with a
// white knob at the matching end.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(46, 26); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavoru
