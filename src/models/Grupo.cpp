#include "Grupo.h"

namespace tavoru {

Grupo::Grupo(QString id, QString centroTrabajoId, QString grado, QString grupoLetra, QString cicloEscolar,
             bool isDeleted)
    : m_id(std::move(id))
    , m_centroTrabajoId(std::move(centroTrabajoId))
    , m_grado(std::move(grado))
    , m_grupoLetra(std::move(grupoLetra))
    , m_cicloEscolar(std::move(cicloEscolar))
    , m_isDeleted(isDeleted) {}

Grupo Grupo::fromJson(const JsonObject& object) {
    return Grupo(object.requiredString("id"), object.requiredString("centroTrabajoId"),
                 object.requiredString("grado"), object.requiredString("grupoLetra"),
                 object.requiredString("cicloEscolar"), object.booleanOr("isDeleted", false));
}

void Grupo::writeJson(JsonWriter& writer) const {
    writer.beginObject();
    writer.key("id").value(m_id);
    writer.key("centroTrabajoId").value(m_centroTrabajoId);
    writer.key("grado").value(m_grado);
    writer.key("grupoLetra").value(m_grupoLetra);
    writer.key("cicloEscolar").value(m_cicloEscolar);
    writer.key("isDeleted").value(m_isDeleted);
    writer.endObject();
}

QByteArray Grupo::toJson() const {
    QByteArray out;
    JsonWriter writer(out);
    writeJson(writer);
    return out;
}

Grupo Grupo::markedDeleted() const {
    Grupo copy = *this;
    copy.m_isDeleted = true;
    return copy;
}

QString Grupo::nombreGenerado() const {
    return m_grado + QStringLiteral(" \"") + m_grupoLetra + QStringLiteral("\" - ") + m_cicloEscolar;
}

} // namespace tavoru
