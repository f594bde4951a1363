#pragma once

#include "RecordForm.h"

namespace tavoru {

// A student's name in a list that opens the student's record: cut with an ellipsis like the other
// names, with a hand cursor and an underline under the pointer, so it reads as a link.
class NameLink : public ElidedLabel {
    Q_OBJECT
public:
    explicit NameLink(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setUnderline(bool underline);
};

} // namespace tavoru
