#pragma once

#include "CalendarEdits.h"
#include "Scaffold.h"

#include <QDate>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tavoru {

class CalendarioMesGrid;
class FlowLayout;

// "Calendario escolar", opened from the settings: the whole school year of the calendar in force, a
// month grid per month tinted by kind of day, with a legend and the calendar's name. The teacher
// picks a day (or a run of days with Shift) and marks it as a holiday, a technical-council day, a
// suspension or a holiday period, or lifts its marks; each change is stored at once as her
// school's own calendar, which starts from the calendar in force the first time.
class CalendarioEscolarPage : public Scaffold {
    Q_OBJECT
public:
    explicit CalendarioEscolarPage(AppScope& scope, QWidget* parent = nullptr);

    CalendarioMesGrid* monthGrid(int year, int month) const;

private:
    QWidget* _buildLegend();
    QWidget* _buildEditBar();
    // Redraws from the calendar in force: its name, its months and each day's kind.
    void _showCalendar();
    void _onDayClicked(const QDate& date, Qt::KeyboardModifiers modifiers);
    void _showSelection();
    void _mark(CalendarMark mark);
    void _removeMarks();
    // Stores the school's calendar with the events `edit` makes of those in force.
    void _save(const std::function<QList<EventoEspecial>(const QList<EventoEspecial>&)>& edit);

    QLabel* _inForceName = nullptr;
    QLabel* _schoolNote = nullptr;
    QLabel* _selectionText = nullptr;
    QLineEdit* _motivo = nullptr;
    QPushButton* _festivoButton = nullptr;
    QPushButton* _cteButton = nullptr;
    QPushButton* _suspensionButton = nullptr;
    QPushButton* _vacacionesButton = nullptr;
    QPushButton* _removeButton = nullptr;
    QWidget* _months = nullptr;
    FlowLayout* _monthsLayout = nullptr;
    QList<CalendarioMesGrid*> _grids;
    QDate _anchor;
    QDate _from;
    QDate _to;
};

} // namespace tavoru
