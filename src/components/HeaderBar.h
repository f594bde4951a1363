#pragma once

#include <QFrame>

class QHBoxLayout;
class QMargins;

namespace tavoru {

// The white bar, 60 pixels high, across the top of a panel of the school administration (a school,
// a group): its pieces go side by side in `row()`.
class HeaderBar : public QFrame {
    Q_OBJECT
public:
    HeaderBar(const QMargins& margins, int spacing, QWidget* parent = nullptr);

    QHBoxLayout* row() const { return m_row; }

private:
    QHBoxLayout* m_row;
};

} // namespace tavoru
