#pragma once

#include "ObservacionTrimestre.h"
#include "RecordKinds.h"
#include "RecordRows.h"

#include <QHash>

#include <optional>

namespace tavoru {

// The teachers' trimester notes, stored as recordkinds::observaciones(): one note per student and
// trimester. A deleted note stays as a mark; an unusable document reads as empty (its text is set
// aside on the next save, never lost).
class LocalObservacionRepository {
public:
    explicit LocalObservacionRepository(KeyValueStore& store);

    // The note of `alumnoId` in `trimestre`, not deleted. Two computers that each wrote a first note
    // for the same student and trimester leave two after a sync: the one changed last is shown.
    std::optional<ObservacionTrimestre> getObservacion(const QString& grupoId, const QString& alumnoId,
                                                       int trimestre) const;
    // The note shown for each student of the group in `trimestre`: student id → note.
    QHash<QString, ObservacionTrimestre> getObservacionesDelTrimestre(const QString& grupoId,
                                                                      int trimestre) const;
    // Stores `nota` as the note of its student and trimester: it replaces the stored one in place,
    // keeping that one's id, so the cloud sees an edit rather than a second note; any other stored
    // note of the same student and trimester is marked deleted. Refuses, writing nothing, a note
    // longer than ObservacionTrimestre::kMaxTexto (the backend would keep it, but no screen could show
    // it whole) or of a trimester other than 1 to 3.
    [[nodiscard]] bool saveObservacion(const ObservacionTrimestre& nota) const;

private:
    RecordRows<ObservacionTrimestre> m_records;
};

} // namespace tavoru
