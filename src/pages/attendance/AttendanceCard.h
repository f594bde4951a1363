#pragma once

#include "AttendanceMarks.h"
#include "Grupo.h"

#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QStringList>

class QLabel;
class QVBoxLayout;

namespace tavoru {

class AppScope;
class CalendarioSEP;

// The dashboard's attendance card for one group: a week strip (Monday to Friday) with each day's
// attendance or kind of non-school day, a summary of the selected day, and the actions of that day
// (quick roll call, suspending or resuming classes). The selected day and the shown week are the
// dashboard's own state, which the card reads and changes in place; the dashboard outlives the card.
class AttendanceCard : public QFrame {
    Q_OBJECT
public:
    // `dialogParent` is the screen the card's dialogs belong to; `today` marks the "HOY" day.
    AttendanceCard(AppScope& scope, Grupo grupo, QDateTime& selectedDate, QDateTime& currentWeekBase,
                   QDate today, QWidget* dialogParent, QWidget* parent = nullptr);

Q_SIGNALS:
    // "Ver Pase de Lista Completo": the monthly grid of the group.
    void verPaseDeListaCompleto(const QString& grupoId, const QString& nombreGrupo);

private:
    void _scheduleRedraw();
    void _redraw();
    QWidget* _buildBody();
    QWidget* _buildDaySummary(const QStringList& alumnoIds, const MapaAsistencias& stored,
                              const CalendarioSEP& calendario);
    QWidget* _buildStatRow(const QString& objectName, const QString& label, int count, const QColor& color);
    QWidget* _buildDayTile(const QDate& fecha, const QStringList& alumnoIds, const MapaAsistencias& stored,
                           const CalendarioSEP& calendario);
    void _moveWeek(int days);
    void _selectDate(const QDate& fecha);
    void _showTomarAsistenciaModal();
    void _showSuspenderClaseModal(const QDate& fecha);
    void _reanudarClases();

    AppScope& m_scope;
    const Grupo m_grupo;
    QDateTime& _selectedDate;
    QDateTime& _currentWeekBase;
    const QDate m_today;
    QWidget* m_dialogParent;
    QLabel* m_weekLabel;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_body = nullptr;
    bool m_redrawPending = false;
};

} // namespace tavoru
