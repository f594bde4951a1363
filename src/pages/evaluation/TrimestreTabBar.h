#pragma once

#include <QColor>
#include <QPushButton>
#include <QWidget>

class QVariantAnimation;

namespace tavoru {

// A tab button whose selected look (a tint of `primary`) fades in and out over 200 ms.
class TrimestreTabButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 200;

    TrimestreTabButton(const QString& text, const QColor& primary, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

private:
    void applyTint(qreal amount);

    QColor m_primary;
    bool m_selected = false;
    qreal m_amount = 0;
    QVariantAnimation* m_animation;
};

// The trimester page's four tab buttons in a centred row.
class TrimestreTabBar : public QWidget {
    Q_OBJECT
public:
    TrimestreTabBar(const QStringList& labels, const QColor& primary, QWidget* parent = nullptr);

    void setCurrent(int index);

Q_SIGNALS:
    void tabClicked(int index);

private:
    QList<TrimestreTabButton*> m_buttons;
};

} // namespace tavoru
