/*
 * Reads attendance marks by group and day range, and merges a batch of marks into the stored rows.
 * Saving first looks up the positions of the given ids, then builds one list of changes, where a
 * stored id points to its row and a new id to the end, and hands that list over in a single write.
 */
#include "LocalAsistenciaRepository.h"

#include <QHash>

namespace tavoru {

LocalAsistenciaRepository::LocalAsistenciaRepository(KeyValueStore& store)
    : m_records(store, recordkinds::asistencias().documentKey(), UnreadableDocument::ReadsAsEmpty) {}

QList<Asistencia> LocalAsistenciaRepository::getAsistenciasPorGrupoMes(const QString& grupoId, int year,
                                                                       int month) const {
    const QDate first(year, month, 1);
    // A month outside 1 to 12 makes the date invalid, which gives an empty list without reading
    // the store.
    if (!first.isValid())
        return {};
    // The range ends on the month's last day: for February 2024, 1 March less one day is 29
    // February.
    return m_records.read(RecordQuery::ofGrupo(grupoId).between(first, first.addMonths(1).addDays(-1)));
}

QList<Asistencia> LocalAsistenciaRepository::getAsistenciasPorGrupoRango(const QString& grupoId,
                                                                         const QDateTime& start,
                                                                         const QDateTime& end) const {
    return m_records.read(RecordQuery::ofGrupo(grupoId).between(start.date(), end.date()));
}

void LocalAsistenciaRepository::saveAsistencias(const QList<Asistencia>& marks) const {
    if (marks.isEmpty())
        return;
    QStringList ids;
    ids.reserve(marks.size());
    for (const Asistencia& mark : marks)
        ids.append(mark.id());
    QHash<QString, qint64> position;
    for (const auto& found : m_records.find(RecordQuery::withIds(ids)))
        position.insert(found.record.id(), found.position); // a duplicated stored id keeps its last position
    QList<RecordRows<Asistencia>::Found> changes;
    changes.reserve(marks.size());
    // Maps a new id to its index in `changes`, not to a stored position. With nothing stored,
    // marks A, B, A give A at 0 and B at 1, and the third mark then overwrites index 0.
    QHash<QString, qsizetype> added; // a new id given twice is added once, with its last mark
    for (const Asistencia& mark : marks) {
        const auto stored = position.constFind(mark.id());
        const auto again = added.constFind(mark.id());
        if (stored != position.cend()) {
            changes.append({*stored, mark});
        } else if (again != added.cend()) {
            changes[*again].record = mark;
        } else {
            added.insert(mark.id(), changes.size());
            changes.append({RecordRows<Asistencia>::kAfterLast, mark});
        }
    }
    m_records.write(changes);
}

} // namespace tavoru
