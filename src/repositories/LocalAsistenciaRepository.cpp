#include "LocalAsistenciaRepository.h"

#include "RecordListOps.h"

#include <QHash>

namespace tavoru {

LocalAsistenciaRepository::LocalAsistenciaRepository(KeyValueStore& store)
    : m_document(store, QString(kKey), UnreadableDocument::ReadsAsEmpty) {}

QList<Asistencia> LocalAsistenciaRepository::getAsistenciasPorGrupoMes(const QString& grupoId, int year,
                                                                       int month) const {
    return filtered<Asistencia>(m_document.read(), [&](const Asistencia& a) {
        return a.grupoId() == grupoId && a.fecha().year() == year && a.fecha().month() == month;
    });
}

QList<Asistencia> LocalAsistenciaRepository::getAsistenciasPorGrupoRango(const QString& grupoId,
                                                                         const QDateTime& start,
                                                                         const QDateTime& end) const {
    const QDate first = start.date();
    const QDate last = end.date();
    return filtered<Asistencia>(m_document.read(), [&](const Asistencia& a) {
        return a.grupoId() == grupoId && a.fecha() >= first && a.fecha() <= last;
    });
}

void LocalAsistenciaRepository::saveAsistencias(const QList<Asistencia>& marks) const {
    m_document.modify([&](QList<Asistencia>& stored) {
        QHash<QString, qsizetype> position;
        position.reserve(stored.size() + marks.size());
        for (qsizetype i = 0; i < stored.size(); ++i)
            position.insert(stored.at(i).id(), i); // a duplicated stored id keeps its last position
        for (const Asistencia& mark : marks) {
            const auto it = position.constFind(mark.id());
            if (it != position.cend()) {
                stored[*it] = mark;
            } else {
                position.insert(mark.id(), stored.size());
                stored.append(mark);
            }
        }
        return true;
    });
}

} // namespace tavoru
