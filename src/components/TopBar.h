#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tavoru {

// The coloured bar at the top of a screen: an optional leading button (menu or back), the title
// centred on the whole width, and trailing widgets at the right.
class TopBar : public QFrame {
    Q_OBJECT
public:
    explicit TopBar(const QString& title, QWidget* parent = nullptr);

    // A white icon button at the left ("menu", "arrow_back").
    QToolButton* setLeadingIcon(const QString& iconName, const QString& toolTip);
    void addTrailing(QWidget* widget);
    void setTitle(const QString& title);
    QLabel* titleLabel() const { return m_title; }

private:
    QHBoxLayout* m_leading;
    QHBoxLayout* m_trailing;
    QLabel* m_title;
};

} // namespace tavoru
