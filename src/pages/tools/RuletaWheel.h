#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tavoru {

// The roulette's wheel area: one segment per name, the fixed pointer at 12 o'clock and the hub in
// the middle. The segments are painted once into a pixmap (again only when the size or the names
// change) and each frame draws that pixmap rotated, so a spin stays smooth with a large group.
// Everything scales with the area, laid out as a 420-pixel square around a 400-pixel wheel.
class RuletaWheel : public QWidget {
    Q_OBJECT
public:
    // The twelve segment colours; participant i has colour i mod 12.
    static QList<QColor> segmentColors(const QColor& primary);

    explicit RuletaWheel(const QColor& primary, QWidget* parent = nullptr);

    void setNames(const QStringList& names);
    const QStringList& names() const { return m_names; }
    // Clockwise, in radians.
    void setRotation(double radians);
    double rotation() const { return m_rotation; }
    void setSpinning(bool spinning);

    QSize sizeHint() const override { return {420, 420}; }
    QSize minimumSizeHint() const override { return {220, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The side of the square wheel area that fits the widget.
    double areaSide() const;
    void renderSegments();

    QColor m_primary;
    QList<QColor> m_colors;
    QStringList m_names;
    double m_rotation = 0.0;
    bool m_spinning = false;
    // The segments, outlines, labels and rim, unrotated; null until the next paint redoes it.
    QPixmap m_segments;
};

// The band above the wheel: "¡" + winner + "!" beside a trophy, or nothing; a change cross-fades.
class RuletaBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;

    explicit RuletaBanner(const QColor& primary, QWidget* parent = nullptr);

    void setWinner(const std::optional<QString>& name);
    // The text shown once the fade ends; empty without a winner.
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintText(QPainter& painter, const QString& text, double opacity);

    QColor m_primary;
    QString m_text;
    QString m_previous;
    double m_fade = 1.0;
    QVariantAnimation* m_animation;
};

} // namespace tavoru
