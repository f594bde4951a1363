#include "Calificacion.h"

namespace tavoru {

Calificacion::Calificacion(QString id, QString evidenciaId, QString alumnoId, double valor,
                           std::optional<QString> observacion)
    : m_id(std::move(id))
    , m_evidenciaId(std::move(evidenciaId))
    , m_alumnoId(std::move(alumnoId))
    , m_valor(valor)
    , m_observacion(std::move(observacion)) {}

Calificacion Calificacion::fromJson(const JsonObject& object) {
    return Calificacion(object.requiredString("id"), object.requiredSharedString("evidenciaId"),
                        object.requiredSharedString("alumnoId"), object.requiredNumber("valor"),
                        object.optionalString("observacion"));
}

void Calificacion::writeJson(JsonWriter& writer) const {
    writer.beginObject();
    writer.key("id").value(m_id);
    writer.key("evidenciaId").value(m_evidenciaId);
    writer.key("alumnoId").value(m_alumnoId);
    writer.key("valor").value(m_valor);
    writer.key("observacion").value(m_observacion);
    writer.endObject();
}

QByteArray Calificacion::toJson() const {
    QByteArray out;
    JsonWriter writer(out);
    writeJson(writer);
    return out;
}

} // namespace tavoru
