#include "CentroTrabajo.h"

namespace tavoru {

CentroTrabajo::CentroTrabajo(QString id, QString nombre, std::optional<QString> clave,
                             std::optional<QString> sector, std::optional<QString> zona,
                             std::optional<QString> comunidad, bool isDeleted)
    : m_id(std::move(id))
    , m_nombre(std::move(nombre))
    , m_clave(std::move(clave))
    , m_sector(std::move(sector))
    , m_zona(std::move(zona))
    , m_comunidad(std::move(comunidad))
    , m_isDeleted(isDeleted) {}

CentroTrabajo CentroTrabajo::fromJson(const JsonObject& object) {
    return CentroTrabajo(object.requiredString("id"), object.requiredString("nombre"),
                         object.optionalString("clave"), object.optionalString("sector"),
                         object.optionalString("zona"), object.optionalString("comunidad"),
                         object.booleanOr("isDeleted", false));
}

void CentroTrabajo::writeJson(JsonWriter& writer) const {
    writer.beginObject();
    writer.key("id").value(m_id);
    writer.key("nombre").value(m_nombre);
    writer.key("clave").value(m_clave);
    writer.key("sector").value(m_sector);
    writer.key("zona").value(m_zona);
    writer.key("comunidad").value(m_comunidad);
    writer.key("isDeleted").value(m_isDeleted);
    writer.endObject();
}

QByteArray CentroTrabajo::toJson() const {
    QByteArray out;
    JsonWriter writer(out);
    writeJson(writer);
    return out;
}

CentroTrabajo CentroTrabajo::markedDeleted() const {
    CentroTrabajo copy = *this;
    copy.m_isDeleted = true;
    return copy;
}

} // namespace tavoru
