/*
 * Opens a dialog without a frame, rounds its corners and lays a translucent widget over its
 * parent's window. Two helpers do this through event filters: one keeps the shade as large as the
 * window, the other recuts the dialog's mask on each resize. Each helper is a child of the widget
 * it watches.
 */
#include "ModalSheet.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavoru {

namespace {

// A shade over the whole window that follows its size.
class Scrim : public QWidget {
public:
    explicit Scrim(QWidget* window)
        : QWidget(window) {
        setObjectName(QStringLiteral("modalScrim"));
        // The shade is only for show; it takes no mouse events itself, as the modal dialog already
        // blocks the window.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
        setGeometry(window->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 90));
    }
};

// Cuts the dialog's corners round with a mask: a see-through window would show black corners
// wherever no compositor runs.
class RoundedMask : public QObject {
public:
    RoundedMask(QDialog* dialog, int radius)
        : QObject(dialog)
        , m_radius(radius) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* dialog = static_cast<QWidget*>(watched);
            QPainterPath outline;
            outline.addRoundedRect(QRectF(dialog->rect()), m_radius, m_radius);
            // A mask keeps the shape it was given, so it has to be cut again from the new
            // rectangle at each size.
            dialog->setMask(QRegion(outline.toFillPolygon().toPolygon()));
        }
        // The event is only observed; returning true would keep the resize from the dialog.
        return false;
    }

private:
    int m_radius;
};

} // namespace

void openAsSheet(QDialog* dialog, int cornerRadius) {
    dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint);
    // Installed before open(), so the filter sees the resize event that comes with showing.
    new RoundedMask(dialog, cornerRadius);
    if (QWidget* parent = dialog->parentWidget()) {
        auto* scrim = new Scrim(parent->window());
        scrim->show();
        scrim->raise();
        QObject::connect(dialog, &QDialog::finished, scrim, &QObject::deleteLater);
        // finished covers accepting and rejecting; destroyed covers a dialog deleted without
        // finishing, which would leave the window dimmed. When both fire, the second deleteLater
        // does no harm.
        QObject::connect(dialog, &QObject::destroyed, scrim, &QObject::deleteLater);
    }
    dialog->open();
}

} // namespace tavoru
