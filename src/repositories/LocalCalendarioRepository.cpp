/*
 * Chooses the school calendar that governs a given day. Both lookups read every stored calendar,
 * narrow the list with a filter and pass it to one shared chooser, which prefers a calendar
 * covering the day and otherwise takes the one ending last. The state lookup also drops past
 * school years and tries its sets of candidates in order of preference.
 */
#include "LocalCalendarioRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalCalendarioRepository::LocalCalendarioRepository(KeyValueStore& store)
    : m_records(store, recordkinds::calendarios().documentKey(), UnreadableDocument::ReadsAsEmpty) {}

QList<CalendarioEscolar> LocalCalendarioRepository::getAllCalendarios() const {
    return m_records.read();
}

std::optional<CalendarioEscolar>
LocalCalendarioRepository::getCalendarioEscuela(const QString& centroTrabajoId, QDate today) const {
    return _selectBestCalendario(
        filtered<CalendarioEscolar>(m_records.read(),
                                    [&](const CalendarioEscolar& c) {
                                        return c.centroTrabajoId() == centroTrabajoId && c.isActive();
                                    }),
        today);
}

std::optional<CalendarioEscolar> LocalCalendarioRepository::getCalendarioEstatal(const QString& estado,
                                                                                 QDate today) const {
    // A state calendar that ended before the school year of `today` began governs none of its days:
    // it is left out, so the built-in calendar of the year takes over instead of a past year's.
    const QDate schoolYearStart(CalendarioEscolar::schoolYearOf(today), 8, 1);
    const QList<CalendarioEscolar> candidatos =
        filtered<CalendarioEscolar>(m_records.read(), [&](const CalendarioEscolar& c) {
            // Only calendars without a school pass. If the school year is 2024, the limit is
            // 2024-08-01: a calendar ending 2024-07-15 is dropped, one ending 2025-07-15 stays.
            return !c.centroTrabajoId() && c.isActive() && c.t3Fin() >= schoolYearStart;
        });
    if (candidatos.isEmpty())
        return std::nullopt;
    for (const QString& wanted : {estado, QStringLiteral("Federal")}) {
        const auto best = _selectBestCalendario(
            filtered<CalendarioEscolar>(
                candidatos, [&](const CalendarioEscolar& c) { return c.estadoMexico() == wanted; }),
            today);
        // The chooser returns nothing only for an empty list, so a calendar of `estado` wins even
        // when it does not cover `today` and a "Federal" one does.
        if (best)
            return best;
    }
    return _selectBestCalendario(candidatos, today);
}

void LocalCalendarioRepository::saveCalendario(const CalendarioEscolar& calendario) const {
    m_records.upsert(calendario);
}

std::optional<CalendarioEscolar>
LocalCalendarioRepository::_selectBestCalendario(const QList<CalendarioEscolar>& calendarios, QDate today) {
    if (calendarios.isEmpty())
        return std::nullopt;
    const CalendarioEscolar* best = nullptr;
    for (const CalendarioEscolar& c : calendarios) {
        // The strict comparison of starts keeps the earlier stored calendar on a tie. For
        // 2025-01-10, of two covering calendars starting 2024-08-26 and 2024-09-02, the second is
        // taken.
        if (c.t1Inicio() <= today && c.t3Fin() >= today && (!best || c.t1Inicio() > best->t1Inicio()))
            best = &c;
    }
    if (best)
        return *best;
    // Reached only when no calendar covers `today`; the list is not empty here, so `first()` is
    // valid.
    best = &calendarios.first();
    for (const CalendarioEscolar& c : calendarios) {
        if (c.t3Fin() > best->t3Fin())
            best = &c;
    }
    return *best;
}

} // namespace tavoru
