#include "EventoEspecial.h"

#include "IsoDate.h"
#include "RecordJson.h"

namespace tavoru {

EventoEspecial EventoEspecial::fromJson(const JsonObject& object) {
    EventoEspecial evento;
    evento.m_json = object.toJson();
    evento.m_tipo = textIfAny(object, "tipo");
    evento.m_fecha = textIfAny(object, "fecha");
    evento.m_inicio = textIfAny(object, "inicio");
    evento.m_fin = textIfAny(object, "fin");
    evento.m_motivo = textIfAny(object, "motivo");
    return evento;
}

EventoEspecial EventoEspecial::excepcion(const QDate& fecha, const QString& motivo) {
    EventoEspecial evento;
    evento.m_tipo = QStringLiteral("excepcion");
    evento.m_fecha = formatIsoDate(fecha);
    evento.m_motivo = motivo;
    evento.m_json.clear();
    JsonWriter writer(evento.m_json);
    writer.beginObject();
    writer.key("fecha").value(*evento.m_fecha);
    writer.key("tipo").value(*evento.m_tipo);
    writer.key("motivo").value(motivo);
    writer.endObject();
    return evento;
}

} // namespace tavoru
