#include "Evidencia.h"

#include "IsoDate.h"
#include "RecordJson.h"

namespace tavoru {

Evidencia::Evidencia(QString id, QString rasgoId, QString grupoId, int trimestre, QString nombre,
                     std::optional<QString> descripcion, QDateTime fechaCreacion, bool isDeleted)
    : m_id(std::move(id))
    , m_rasgoId(std::move(rasgoId))
    , m_grupoId(std::move(grupoId))
    , m_trimestre(trimestre)
    , m_nombre(std::move(nombre))
    , m_descripcion(std::move(descripcion))
    , m_fechaCreacion(std::move(fechaCreacion))
    , m_isDeleted(isDeleted) {}

Evidencia Evidencia::fromJson(const JsonObject& object) {
    return Evidencia(object.requiredString("id"), object.requiredSharedString("rasgoId"),
                     object.requiredSharedString("grupoId"), requiredInt(object, "trimestre"),
                     object.requiredString("nombre"), object.optionalString("descripcion"),
                     object.requiredDateTime("fechaCreacion"), object.booleanOr("isDeleted", false));
}

void Evidencia::writeJson(JsonWriter& writer) const {
    writer.beginObject();
    writer.key("id").value(m_id);
    writer.key("rasgoId").value(m_rasgoId);
    writer.key("grupoId").value(m_grupoId);
    writer.key("trimestre").value(m_trimestre);
    writer.key("nombre").value(m_nombre);
    writer.key("descripcion").value(m_descripcion);
    writer.key("fechaCreacion").value(formatIsoDateTime(m_fechaCreacion));
    writer.key("isDeleted").value(m_isDeleted);
    writer.endObject();
}

QByteArray Evidencia::toJson() const {
    QByteArray out;
    JsonWriter writer(out);
    writeJson(writer);
    return out;
}

Evidencia Evidencia::copyWith(std::optional<QString> nombre, std::optional<QString> rasgoId,
                              std::optional<bool> isDeleted) const {
    Evidencia copy = *this;
    if (nombre)
        copy.m_nombre = std::move(*nombre);
    if (rasgoId)
        copy.m_rasgoId = std::move(*rasgoId);
    if (isDeleted)
        copy.m_isDeleted = *isDeleted;
    return copy;
}

} // namespace tavoru
