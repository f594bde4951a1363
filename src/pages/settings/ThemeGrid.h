#pragma once

#include "AppThemeData.h"

#include <QWidget>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

namespace tavoru {

class ThemeProvider;

// One theme of the "Apariencia" grid: a disc of its colour (a white check when current, else its
// emoji) over its name. Becoming current or not animates the border and shadow.
class ThemeTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 100;
    static constexpr int kDisc = 42;
    static constexpr int kAnimationMs = 250;

    explicit ThemeTile(const AppThemeData& theme, bool current, QWidget* parent = nullptr);

    const QString& themeId() const { return m_theme.id(); }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyProgress();

    AppThemeData m_theme;
    bool m_current;
    // 0 not current … 1 current, animated between the two.
    double m_progress;
    QVariantAnimation* m_animation;
    QGraphicsDropShadowEffect* m_shadow;
};

// The wrapping grid of every theme, in the picker's order; a tap makes that theme current through
// the theme holder, and the tiles follow the holder's changes.
class ThemeGrid : public QWidget {
    Q_OBJECT
public:
    explicit ThemeGrid(ThemeProvider& themes, QWidget* parent = nullptr);
};

} // namespace tavoru
