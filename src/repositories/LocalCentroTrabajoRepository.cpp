#include "LocalCentroTrabajoRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalCentroTrabajoRepository::LocalCentroTrabajoRepository(KeyValueStore& store)
    : m_document(store, QString(kKey), UnreadableDocument::ReadsAsEmpty) {}

QList<CentroTrabajo> LocalCentroTrabajoRepository::getCentros() const {
    return filtered<CentroTrabajo>(m_document.read(), [](const CentroTrabajo& c) { return !c.isDeleted(); });
}

void LocalCentroTrabajoRepository::addCentro(const CentroTrabajo& centro) const {
    m_document.modify([&](QList<CentroTrabajo>& centros) {
        centros.append(centro);
        return true;
    });
}

void LocalCentroTrabajoRepository::updateCentro(const CentroTrabajo& centro) const {
    m_document.modify([&](QList<CentroTrabajo>& centros) { return replaceFirst(centros, centro); });
}

void LocalCentroTrabajoRepository::deleteCentro(const QString& id) const {
    m_document.modify([&](QList<CentroTrabajo>& centros) { return markFirstDeleted(centros, id); });
}

} // namespace tavoru
