/*
 * Stores a weighted evaluation item and converts it to and from JSON. Changes never touch the
 * object itself: copyWith and markAsDeleted return altered copies, and the caller must store the
 * result. Deletion is a timestamp, not a removal, so a deleted item is still written out with its
 * data.
 */
#include "RasgoEvaluacion.h"

#include "IsoDate.h"
#include "RecordJson.h"

namespace tavoru {

RasgoEvaluacion::RasgoEvaluacion(QString id, QString grupoId, QString campoFormativo, QString nombre,
                                 int porcentaje, std::optional<QDateTime> deletedAt)
    : m_id(std::move(id))
    , m_grupoId(std::move(grupoId))
    , m_campoFormativo(std::move(campoFormativo))
    , m_nombre(std::move(nombre))
    , m_porcentaje(porcentaje)
    , m_deletedAt(std::move(deletedAt)) {}

RasgoEvaluacion RasgoEvaluacion::fromJson(const JsonObject& object) {
    // A missing or null deletedAt leaves the item undeleted, but text that is no valid date
    // throws.
    return RasgoEvaluacion(object.requiredString("id"), object.requiredSharedString("grupoId"),
                           object.requiredSharedString("campoFormativo"), object.requiredString("nombre"),
                           requiredInt(object, "porcentaje"), object.optionalDateTime("deletedAt"));
}

void RasgoEvaluacion::writeJson(JsonWriter& writer) const {
    writer.beginObject();
    writer.key("id").value(m_id);
    writer.key("grupoId").value(m_grupoId);
    writer.key("campoFormativo").value(m_campoFormativo);
    writer.key("nombre").value(m_nombre);
    writer.key("porcentaje").value(m_porcentaje);
    writer.key("deletedAt");
    // The key is already out, so each branch must write exactly one value.
    if (m_deletedAt)
        writer.value(formatIsoDateTime(*m_deletedAt));
    else
        writer.null();
    writer.endObject();
}

QByteArray RasgoEvaluacion::toJson() const {
    QByteArray out;
    JsonWriter writer(out);
    writeJson(writer);
    return out;
}

RasgoEvaluacion RasgoEvaluacion::copyWith(QString nombre, int porcentaje) const {
    // Starting from a full copy keeps the id, the group and any deletion time.
    RasgoEvaluacion copy = *this;
    copy.m_nombre = std::move(nombre);
    copy.m_porcentaje = porcentaje;
    return copy;
}

RasgoEvaluacion RasgoEvaluacion::markAsDeleted(QDateTime now) const {
    RasgoEvaluacion copy = *this;
    // Marking an item again replaces the earlier deletion time.
    copy.m_deletedAt = std::move(now);
    return copy;
}

} // namespace tavoru
