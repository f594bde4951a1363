#pragma once

#include "CalendarioEscolar.h"
#include "RecordKinds.h"
#include "RecordRows.h"

#include <optional>

namespace tavoru {

// Every calendar that reached the computer (states' and schools' own), stored as recordkinds::calendarios().
// An unusable document reads as empty.
class LocalCalendarioRepository {
public:
    explicit LocalCalendarioRepository(KeyValueStore& store);

    QList<CalendarioEscolar> getAllCalendarios() const;
    // The best active calendar of the school, if any.
    std::optional<CalendarioEscolar> getCalendarioEscuela(const QString& centroTrabajoId,
                                                          QDate today = QDate::currentDate()) const;
    // The best active state calendar: of `estado`, else "Federal", else of any state. Calendars of
    // past school years (ended before August of the school year of `today`) are not candidates.
    std::optional<CalendarioEscolar> getCalendarioEstatal(const QString& estado,
                                                          QDate today = QDate::currentDate()) const;
    // Inserts, or replaces in place the calendar with the same id.
    void saveCalendario(const CalendarioEscolar& calendario) const;

private:
    // Among the calendars covering `today`, the one that starts last; if none covers it, the one that
    // ends last. On equal dates the one stored first.
    static std::optional<CalendarioEscolar> _selectBestCalendario(const QList<CalendarioEscolar>& calendarios,
                                                                  QDate today);

    RecordRows<CalendarioEscolar> m_records;
};

} // namespace tavoru
