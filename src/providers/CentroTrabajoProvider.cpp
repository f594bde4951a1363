#include "CentroTrabajoProvider.h"

#include "Diagnostics.h"

namespace tavoru {

CentroTrabajoProvider::CentroTrabajoProvider(KeyValueStore& store, QObject* parent)
    : RecordProvider(parent)
    , m_repository(std::make_unique<LocalCentroTrabajoRepository>(store)) {
    // Nobody waits for this first load; a screen that needs the schools loads them again.
    try {
        loadCentros();
    } catch (const std::exception& error) {
        reportWarning(QStringLiteral("No se pudieron cargar las escuelas: ") +
                      QString::fromUtf8(error.what()));
    }
}

void CentroTrabajoProvider::loadCentros() {
    loading([&] { m_centros = m_repository->getCentros(); });
}

void CentroTrabajoProvider::addCentro(const CentroTrabajo& centro) {
    m_repository->addCentro(centro);
    loadCentros();
}

void CentroTrabajoProvider::updateCentro(const CentroTrabajo& centro) {
    m_repository->updateCentro(centro);
    loadCentros();
}

void CentroTrabajoProvider::deleteCentro(const QString& id) {
    m_repository->deleteCentro(id);
    loadCentros();
}

} // namespace tavoru
