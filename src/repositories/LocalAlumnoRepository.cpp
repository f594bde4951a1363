#include "LocalAlumnoRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalAlumnoRepository::LocalAlumnoRepository(KeyValueStore& store)
    : m_store(&store)
    , m_records(store, recordkinds::alumnos().documentKey(), UnreadableDocument::ReadsAsEmpty) {}

QList<Alumno> LocalAlumnoRepository::getAlumnos(const QString& grupoId) const {
    return filtered<Alumno>(m_records.read(RecordQuery::ofGrupo(grupoId)),
                            [](const Alumno& a) { return !a.isDeleted(); });
}

void LocalAlumnoRepository::addAlumno(const Alumno& alumno) const {
    m_records.append({alumno});
}

QList<Alumno> LocalAlumnoRepository::addAlumnosChecked(
    const QString& grupoId, const std::function<QList<Alumno>(const QList<Alumno>&)>& choose) const {
    // Rows that cannot be read are set aside by an ordinary read first: setting them aside writes,
    // which cannot happen inside the transaction below.
    getAlumnos(grupoId);
    const QString key = recordkinds::alumnos().documentKey();
    QList<Alumno> added;
    m_store->writeBuilt([&] {
        const auto unusable = detail::unusableTextOf(*m_store, key);
        QList<Alumno> current;
        for (const StoredRecord& row :
             unusable ? QList<StoredRecord>() : m_store->records(key, RecordQuery::ofGrupo(grupoId))) {
            try {
                const Alumno alumno = Alumno::fromJson(JsonDocument::parse(row.json).object());
                if (!alumno.isDeleted())
                    current.append(alumno);
            } catch (const RecordFormatError&) {
                // Written by another program since the read above; set aside by the next read.
            }
        }
        added = choose(current);
        WriteBatch batch;
        if (added.isEmpty())
            return batch;
        // Text that is not a list of students is kept aside before they are stored in its place.
        if (unusable) {
            if (!unusable->text.isEmpty())
                detail::setAsideUnreadable(batch, key, unusable->text, unusable->reason);
            batch.remove(key);
        }
        QByteArray json;
        for (const Alumno& alumno : added) {
            json.resize(0);
            JsonWriter writer(json);
            alumno.writeJson(writer);
            batch.appendRecord(key, json);
        }
        return batch;
    });
    return added;
}

void LocalAlumnoRepository::updateAlumno(const Alumno& alumno) const {
    m_records.changeFirst(alumno.id(), [&](const Alumno&) { return alumno; });
}

void LocalAlumnoRepository::deleteAlumno(const QString& id) const {
    m_records.changeFirst(id, [](const Alumno& stored) { return stored.markedDeleted(); });
}

void LocalAlumnoRepository::deleteAlumnosPorGrupo(const QString& grupoId) const {
    QList<RecordRows<Alumno>::Found> deleted;
    for (const auto& found : m_records.find(RecordQuery::ofGrupo(grupoId))) {
        if (!found.record.isDeleted())
            deleted.append({found.position, found.record.markedDeleted()});
    }
    m_records.write(deleted);
}

} // namespace tavoru
