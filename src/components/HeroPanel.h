#pragma once

#include <QColor>
#include <QWidget>

namespace tavoru {

// The decorative half of the sign-in screen: the primary colour fading diagonally to 80 %, two
// large faint circles, the bobbing school badge and the product's name.
class HeroPanel : public QWidget {
    Q_OBJECT
public:
    HeroPanel(const QColor& primary, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_primary;
};

} // namespace tavoru
