#pragma once

#include "BusyIndicator.h"

#include <QIcon>
#include <QPushButton>
#include <QString>

class QHBoxLayout;

namespace tavoru {

// A button that shows a white spinning ring while the work it started runs, and cannot be pressed
// meanwhile. The look (role, style sheet, height) stays the caller's.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    BusyButton(const QString& text, int spinnerDiameter, QWidget* parent = nullptr);

    // The text shown whenever the button is not busy; a busy button keeps it for later.
    void setIdleText(const QString& text);
    // Busy: disabled, the ring in place of the text. With `busyText` that text is shown instead and
    // the ring takes the icon's place at the leading edge. Not busy: enabled, text and icon back.
    void setBusy(bool busy, const QString& busyText = QString());
    bool isBusy() const { return m_busy; }
    BusyIndicator* spinner() const { return m_spinner; }

private:
    QHBoxLayout* m_layout;
    BusyIndicator* m_spinner;
    QString m_idleText;
    QIcon m_idleIcon;
    bool m_busy = false;
};

} // namespace tavoru
