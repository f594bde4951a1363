#include "AsistenciaProvider.h"

namespace tavoru {

AsistenciaProvider::AsistenciaProvider(KeyValueStore& store, QObject* parent)
    : RecordProvider(parent)
    , m_repository(std::make_unique<LocalAsistenciaRepository>(store)) {}

void AsistenciaProvider::loadAsistencias(const QString& grupoId, int year, int month) {
    loading([&] { m_asistencias = m_repository->getAsistenciasPorGrupoMes(grupoId, year, month); });
}

QList<Asistencia> AsistenciaProvider::getAsistenciasPorRango(const QString& grupoId, const QDateTime& start,
                                                             const QDateTime& end) const {
    return m_repository->getAsistenciasPorGrupoRango(grupoId, start, end);
}

QHash<QString, QHash<int, Asistencia>> AsistenciaProvider::getMapaAsistencias() const {
    QHash<QString, QHash<int, Asistencia>> mapa;
    for (const Asistencia& asistencia : m_asistencias)
        mapa[asistencia.alumnoId()].insert(asistencia.fecha().day(), asistencia);
    return mapa;
}

void AsistenciaProvider::saveAsistenciasChanges(const QList<Asistencia>& marks, const QString& grupoId,
                                                int year, int month) {
    m_repository->saveAsistencias(marks);
    loadAsistencias(grupoId, year, month);
}

} // namespace tavoru
