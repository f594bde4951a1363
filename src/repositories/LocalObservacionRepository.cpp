/*
 * Keeps trimester notes so that each student shows at most one per trimester, even when several
 * are stored. Both reads skip deleted notes and let `keepShown` settle duplicates, so a single
 * lookup and the group-wide one agree. Saving repairs duplicates: it reuses the first matching row
 * and marks the other live ones deleted.
 */
#include "LocalObservacionRepository.h"

namespace tavoru {

namespace {

bool isNoteOf(const ObservacionTrimestre& nota, const QString& alumnoId, int trimestre) {
    return nota.alumnoId() == alumnoId && nota.trimestre() == trimestre;
}

// Of two live notes of one student and trimester (two computers each wrote a first one), the one
// changed last is shown.
void keepShown(std::optional<ObservacionTrimestre>& shown, const ObservacionTrimestre& nota) {
    // On equal dates `>=` lets the later stored note win.
    if (!shown || nota.fechaModificacion() >= shown->fechaModificacion())
        shown = nota;
}

} // namespace

LocalObservacionRepository::LocalObservacionRepository(KeyValueStore& store)
    : m_records(store, recordkinds::observaciones().documentKey(), UnreadableDocument::ReadsAsEmpty) {}

std::optional<ObservacionTrimestre> LocalObservacionRepository::getObservacion(const QString& grupoId,
                                                                               const QString& alumnoId,
                                                                               int trimestre) const {
    std::optional<ObservacionTrimestre> shown;
    for (const ObservacionTrimestre& nota : m_records.read(RecordQuery::ofGrupo(grupoId))) {
        if (nota.isDeleted() || !isNoteOf(nota, alumnoId, trimestre))
            continue;
        keepShown(shown, nota);
    }
    return shown;
}

QHash<QString, ObservacionTrimestre>
LocalObservacionRepository::getObservacionesDelTrimestre(const QString& grupoId, int trimestre) const {
    // `shown[...]` creates an empty optional for a student not met before, which `keepShown` fills
    // at once; the dereference below relies on no entry staying empty.
    QHash<QString, std::optional<ObservacionTrimestre>> shown;
    for (const ObservacionTrimestre& nota : m_records.read(RecordQuery::ofGrupo(grupoId))) {
        if (!nota.isDeleted() && nota.trimestre() == trimestre)
            keepShown(shown[nota.alumnoId()], nota);
    }
    QHash<QString, ObservacionTrimestre> notas;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        notas.insert(it.key(), *it.value());
    return notas;
}

bool LocalObservacionRepository::saveObservacion(const ObservacionTrimestre& nota) const {
    if (!nota.textoCabe() || nota.trimestre() < 1 || nota.trimestre() > 3)
        return false;
    QList<RecordRows<ObservacionTrimestre>::Found> changes;
    for (const auto& found : m_records.find(RecordQuery::ofGrupo(nota.grupoId()))) {
        const ObservacionTrimestre& stored = found.record;
        if (!isNoteOf(stored, nota.alumnoId(), nota.trimestre()))
            continue;
        // The first matching row takes the new content whether it is deleted or not, so saving
        // after a deletion revives that row under its old id. It need not be the note that was
        // being shown.
        if (changes.isEmpty()) {
            changes.append(
                {found.position,
                 ObservacionTrimestre(stored.id(), nota.alumnoId(), nota.grupoId(), nota.trimestre(),
                                      nota.texto(), nota.fechaModificacion(), nota.isDeleted())});
        } else if (!stored.isDeleted()) {
            // A further live note keeps its own id and text but takes the new note's date with its
            // deleted mark. With live rows a and b, saving puts the new text in a and marks b
            // deleted.
            changes.append(
                {found.position,
                 ObservacionTrimestre(stored.id(), stored.alumnoId(), stored.grupoId(), stored.trimestre(),
                                      stored.texto(), nota.fechaModificacion(), true)});
        }
    }
    // No row matched, so the note is added with its own id.
    if (changes.isEmpty())
        changes.append({RecordRows<ObservacionTrimestre>::kAfterLast, nota});
    m_records.write(changes);
    return true;
}

} // namespace tavoru
