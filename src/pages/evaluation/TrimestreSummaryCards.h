#pragma once

#include "TrimesterAttendance.h"

#include <QColor>
#include <QFrame>

class QBoxLayout;
class QLabel;

namespace tavoru {

// One summary card of the trimester page: a label, a badge at its top right, a large value and a
// caption. A card with `clickable` shows the pointer and a hover tint and emits clicked().
class TrimestreSummaryCard : public QFrame {
    Q_OBJECT
public:
    TrimestreSummaryCard(const QString& objectName, const QString& label, const QColor& color,
                         const QString& caption, QWidget* parent = nullptr);

    void setTexts(const QString& badge, const QString& value);
    void setClickable(const QColor& outline);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_color;
    QColor m_outline;
    bool m_clickable = false;
    bool m_hover = false;
    bool m_pressed = false;
    QLabel* m_badge;
    QLabel* m_value;
};

// The four summary cards: one row when there is room for it (more than 850 px), else stacked 16 px
// apart; the arrangement follows every resize.
class TrimestreSummaryCards : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowMinWidth = 850;
    static constexpr int kSpacing = 16;

    explicit TrimestreSummaryCards(QWidget* parent = nullptr);

    void setValues(int alumnos, const AttendanceCardTexts& asistencia, int rasgos);

Q_SIGNALS:
    void reporteClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);

    QBoxLayout* m_layout;
    TrimestreSummaryCard* m_alumnos;
    TrimestreSummaryCard* m_asistencias;
    TrimestreSummaryCard* m_evaluaciones;
};

} // namespace tavoru
