#pragma once

#include "CalendarioSEP.h"
#include "LocalCalendarioRepository.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tavoru {

// The calendar that governs the selected school: its own, else its state's best, else the national
// one, else any state's, else the built-in fallback. Also stores a school's own calendar and the
// days on which the teacher suspended classes.
class CalendarioProvider : public QObject {
    Q_OBJECT
public:
    explicit CalendarioProvider(KeyValueStore& store, QObject* parent = nullptr);

    // The active calendar, or a fallback computed now when none is active.
    CalendarioEscolar activeCalendario() const;
    bool hasActiveCalendario() const { return m_active.has_value(); }
    // A new day classifier of the active calendar.
    CalendarioSEP util() const { return CalendarioSEP(activeCalendario()); }

    // Never fails: any failure activates a fallback calendar.
    void loadCalendario(const std::optional<QString>& centroTrabajoId, const QString& estado,
                        QDate today = QDate::currentDate());
    // Reloads by state unless a school's own calendar is active.
    void loadCalendarioByEstado(const QString& estado, QDate today = QDate::currentDate());
    // Stores `calendario` as the school's own calendar (a state calendar or the fallback handed in
    // becomes a new calendar) and activates it. Failures go on to the caller.
    void saveCalendarioEscuela(const QString& centroTrabajoId, const CalendarioEscolar& calendario,
                               const QDateTime& now = QDateTime::currentDateTime());
    void addExcepcion(const QString& centroTrabajoId, const QDate& fecha, const QString& motivo);
    void removeExcepcion(const QString& centroTrabajoId, const QDate& fecha);

Q_SIGNALS:
    void changed();

private:
    void saveEventos(const QString& centroTrabajoId, const QList<EventoEspecial>& eventos);

    std::unique_ptr<LocalCalendarioRepository> m_repository;
    std::optional<CalendarioEscolar> m_active;
};

} // namespace tavoru
