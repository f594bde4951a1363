#include "LocalCalificacionRepository.h"

#include "RecordListOps.h"

#include <QSet>

namespace tavoru {

LocalCalificacionRepository::LocalCalificacionRepository(KeyValueStore& store)
    : m_document(store, QString(kKey), UnreadableDocument::Fails) {}

QList<Calificacion>
LocalCalificacionRepository::getCalificacionesPorEvidencias(const QStringList& evidenciaIds) const {
    const QSet<QString> wanted(evidenciaIds.cbegin(), evidenciaIds.cend());
    return filtered<Calificacion>(m_document.read(),
                                  [&](const Calificacion& c) { return wanted.contains(c.evidenciaId()); });
}

void LocalCalificacionRepository::saveCalificacion(const Calificacion& calificacion) const {
    m_document.modify([&](QList<Calificacion>& calificaciones) {
        upsert(calificaciones, calificacion);
        return true;
    });
}

} // namespace tavoru
