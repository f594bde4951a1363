#include "Alumno.h"

#include "RecordJson.h"

namespace tavoru {

Alumno::Alumno(QString id, QString grupoId, std::optional<QString> matricula, QString apellidoPaterno,
               std::optional<QString> apellidoMaterno, QString nombres, QString genero,
               std::optional<int> edad, std::optional<QString> observaciones, std::optional<QString> curp,
               bool isDeleted)
    : m_id(std::move(id))
    , m_grupoId(std::move(grupoId))
    , m_matricula(std::move(matricula))
    , m_apellidoPaterno(std::move(apellidoPaterno))
    , m_apellidoMaterno(std::move(apellidoMaterno))
    , m_nombres(std::move(nombres))
    , m_genero(std::move(genero))
    , m_edad(edad)
    , m_observaciones(std::move(observaciones))
    , m_curp(std::move(curp))
    , m_isDeleted(isDeleted) {}

Alumno Alumno::fromJson(const JsonObject& object) {
    return Alumno(object.requiredString("id"), object.requiredSharedString("grupoId"),
                  object.optionalString("matricula"), object.requiredString("apellidoPaterno"),
                  object.optionalString("apellidoMaterno"), object.requiredString("nombres"),
                  object.requiredSharedString("genero"), optionalInt(object, "edad"),
                  object.optionalString("observaciones"), object.optionalString("curp"),
                  object.booleanOr("isDeleted", false));
}

void Alumno::writeJson(JsonWriter& writer) const {
    writer.beginObject();
    writer.key("id").value(m_id);
    writer.key("grupoId").value(m_grupoId);
    writer.key("matricula").value(m_matricula);
    writer.key("apellidoPaterno").value(m_apellidoPaterno);
    writer.key("apellidoMaterno").value(m_apellidoMaterno);
    writer.key("nombres").value(m_nombres);
    writer.key("genero").value(m_genero);
    writer.key("edad").value(m_edad);
    writer.key("observaciones").value(m_observaciones);
    writer.key("curp").value(m_curp);
    writer.key("isDeleted").value(m_isDeleted);
    writer.endObject();
}

QByteArray Alumno::toJson() const {
    QByteArray out;
    JsonWriter writer(out);
    writeJson(writer);
    return out;
}

Alumno Alumno::markedDeleted() const {
    return Alumno(m_id, m_grupoId, std::nullopt, m_apellidoPaterno, m_apellidoMaterno, m_nombres, m_genero,
                  std::nullopt, std::nullopt, std::nullopt, true);
}

QString Alumno::nombreCompleto() const {
    const QLatin1Char blank(' ');
    if (m_apellidoMaterno && !m_apellidoMaterno->trimmed().isEmpty())
        return (m_apellidoPaterno + blank + *m_apellidoMaterno + blank + m_nombres).trimmed();
    return (m_apellidoPaterno + blank + m_nombres).trimmed();
}

} // namespace tavoru
