#pragma once

#include "AttendanceGrid.h"
#include "TipoDiaEscolar.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tavoru {

// How one day of the shown month is classified, and the text its header and cells explain it with.
struct GridDay {
    TipoDiaEscolar tipo = TipoDiaEscolar::habil;
    QString tooltip;
};

// A cell of the grid: a student's row (from 0) and a day of the month (from 1).
struct GridCell {
    int row = 0;
    int day = 1;
    bool operator==(const GridCell&) const = default;
};

// The fixed column of the grid: "No." and "Alumno" over one numbered row per student. A click on a
// student's row asks for that student's record.
class AsistenciaNombresColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    explicit AsistenciaNombresColumn(QWidget* parent = nullptr);

    void setNombres(QStringList nombres);
    const QStringList& nombres() const { return m_nombres; }
    // The student's row under `pos` (from 0); none over the header or below the last row.
    std::optional<int> rowAt(const QPoint& pos) const;

Q_SIGNALS:
    void nombreClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList m_nombres;
};

// The day columns of one month: the header row and one row of day cells per student, painted in
// one widget and scrolled horizontally by an offset, so a large group stays smooth. Clicks,
// tooltips and the keyboard focus cell are found by position.
class AsistenciaDiasGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 56;

    AsistenciaDiasGrid(const PendingMarks& pending, QColor focusColor, QWidget* parent = nullptr);

    // Everything the cells show; each repaints the whole area.
    void setMonth(const QDate& month, const QDate& today, QList<GridDay> days);
    void setAlumnos(QStringList alumnoIds);
    void setStored(MapaAsistencias stored);
    void setOffset(int offset);

    int offset() const { return m_offset; }
    int dayCount() const { return static_cast<int>(m_days.size()); }
    int rowCount() const { return static_cast<int>(m_alumnoIds.size()); }
    const QString& alumnoId(int row) const { return m_alumnoIds.at(row); }
    const QDate& month() const { return m_month; }
    bool isSchoolDay(int day) const;
    // What a cell shows, whether it holds a change not saved yet, and whether its state is only the
    // presente assumed for a day without a mark (drawn faintly).
    EstadoAsistencia shownState(int row, int day) const;
    bool shownPending(int row, int day) const;
    bool shownAssumed(int row, int day) const;
    // The rectangles at the current offset, in this widget's coordinates.
    QRect cellRect(const GridCell& cell) const;
    QRect headerRect(int day) const;
    // The clickable box inside a school-day cell.
    QRect boxRect(const GridCell& cell) const;
    QString toolTipAt(const QPoint& pos) const;

    std::optional<GridCell> focusCell() const { return m_focus; }
    // Moves the keyboard focus cell (repainting the old and the new one).
    void setFocusCell(const GridCell& cell);
    // Repaints one cell only.
    void updateCell(const GridCell& cell);

Q_SIGNALS:
    void cellClicked(tavoru::GridCell cell);
    void cellTyped(tavoru::GridCell cell, tavoru::EstadoAsistencia estado);
    void cellCycled(tavoru::GridCell cell);
    void focusCellMoved(tavoru::GridCell cell);
    void horizontalWheel(int pixels);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<GridCell> cellAt(const QPoint& pos) const;
    bool isToday(int day) const;
    // The first focus cell: today's column when it is a school day, else the month's first one.
    std::optional<GridCell> initialFocus() const;
    void moveFocus(int rows, int days);
    void paintHeader(QPainter& painter, int day) const;
    void paintCell(QPainter& painter, const GridCell& cell) const;
    const QPixmap& iconFor(TipoDiaEscolar tipo) const;
    void updateHeight();

    const PendingMarks& m_pending;
    QColor m_focusColor;
    QDate m_month;
    QDate m_today;
    QList<GridDay> m_days;
    QStringList m_alumnoIds;
    MapaAsistencias m_stored;
    int m_offset = 0;
    std::optional<GridCell> m_focus;
    QFont m_letterFont;
    QFont m_weekdayFont;
    QFont m_dayFont;
    mutable QHash<int, QPixmap> m_icons;
};

} // namespace tavoru
