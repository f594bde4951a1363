#pragma once

#include <QWidget>

class QBoxLayout;
class QResizeEvent;

namespace tavoru {

// Blocks side by side while the row is at least `sideBySideMinWidth` wide, one under the other
// otherwise; side by side, each takes an equal share of the width.
class ResponsiveRow : public QWidget {
    Q_OBJECT
public:
    ResponsiveRow(int sideBySideMinWidth, int spacing, QWidget* parent = nullptr);

    // `fillHeight`: side by side, the block takes the row's full height instead of its own;
    // `stretch`: its share of the width.
    void addBlock(QWidget* block, bool fillHeight = false, int stretch = 1);
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_threshold;
    QBoxLayout* m_layout;
};

} // namespace tavoru
