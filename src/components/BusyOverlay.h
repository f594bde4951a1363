#pragma once

#include <QWidget>

namespace tavoru {

// A dimmed layer over its parent with a white rounded card holding a spinner, shown while a long
// operation runs. It follows the parent's size and takes every click, so nothing under it can be
// started meanwhile.
class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    explicit BusyOverlay(QWidget* parent);

    void setBusy(bool busy);
    bool isBusy() const { return isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace tavoru
