#include "ObservacionProvider.h"

#include "Uuid.h"

namespace tavoru {

ObservacionProvider::ObservacionProvider(KeyValueStore& store, QObject* parent)
    : RecordProvider(parent)
    , m_repository(std::make_unique<LocalObservacionRepository>(store)) {}

QString ObservacionProvider::texto(const QString& grupoId, const QString& alumnoId, int trimestre) const {
    const std::optional<ObservacionTrimestre> nota =
        m_repository->getObservacion(grupoId, alumnoId, trimestre);
    return nota ? nota->texto() : QString();
}

bool ObservacionProvider::saveTexto(const QString& grupoId, const QString& alumnoId, int trimestre,
                                    const QString& texto, const QDateTime& now) {
    const QString limpio = texto.trimmed();
    const std::optional<ObservacionTrimestre> stored =
        m_repository->getObservacion(grupoId, alumnoId, trimestre);
    if (limpio.isEmpty() && !stored)
        return true;
    if (stored && stored->texto() == limpio)
        return true;
    // A blank note is kept as a deleted mark, so the other computer learns it was cleared.
    const ObservacionTrimestre nota(stored ? stored->id() : newUuid(), alumnoId, grupoId, trimestre, limpio,
                                    now, limpio.isEmpty());
    if (!m_repository->saveObservacion(nota))
        return false;
    notify();
    return true;
}

} // namespace tavoru
