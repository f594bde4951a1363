#include "Asistencia.h"

#include "IsoDate.h"
#include "RecordJson.h"

namespace tavoru {

Asistencia::Asistencia(QString id, QString grupoId, QString alumnoId, QDate fecha, EstadoAsistencia estado)
    : m_id(std::move(id))
    , m_grupoId(std::move(grupoId))
    , m_alumnoId(std::move(alumnoId))
    , m_fecha(fecha)
    , m_estado(estado) {}

Asistencia Asistencia::fromJson(const JsonObject& object) {
    const auto estadoText = textIfAny(object, "estado");
    const auto estado = estadoText ? estadoAsistenciaFromName(*estadoText) : std::nullopt;
    return Asistencia(object.requiredString("id"), object.requiredSharedString("grupoId"),
                      object.requiredSharedString("alumnoId"), object.requiredDate("fecha"),
                      estado.value_or(EstadoAsistencia::presente));
}

void Asistencia::writeJson(JsonWriter& writer) const {
    writer.beginObject();
    writer.key("id").value(m_id);
    writer.key("grupoId").value(m_grupoId);
    writer.key("alumnoId").value(m_alumnoId);
    writer.key("fecha").value(formatIsoDate(m_fecha));
    writer.key("estado").value(name(m_estado));
    writer.endObject();
}

QByteArray Asistencia::toJson() const {
    QByteArray out;
    JsonWriter writer(out);
    writeJson(writer);
    return out;
}

} // namespace tavoru
