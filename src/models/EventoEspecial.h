#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace tavoru {

// One entry of a calendar's eventosEspeciales. The object is kept as the JSON text it was read
// from and written back unchanged, so keys this program does not know survive a save. The known
// keys are also held parsed; a value that is not text reads as absent.
class EventoEspecial {
public:
    EventoEspecial() = default;

    static EventoEspecial fromJson(const JsonObject& object);
    // {"fecha":"YYYY-MM-DD","tipo":"excepcion","motivo":…}: classes suspended by the teacher.
    static EventoEspecial excepcion(const QDate& fecha, const QString& motivo);

    void writeJson(JsonWriter& writer) const { writer.raw(m_json); }
    const QByteArray& toJson() const { return m_json; }

    const std::optional<QString>& tipo() const { return m_tipo; }
    const std::optional<QString>& fecha() const { return m_fecha; }
    const std::optional<QString>& inicio() const { return m_inicio; }
    const std::optional<QString>& fin() const { return m_fin; }
    const std::optional<QString>& motivo() const { return m_motivo; }

    // Same JSON text.
    bool operator==(const EventoEspecial& other) const { return m_json == other.m_json; }

private:
    QByteArray m_json = QByteArrayLiteral("{}");
    std::optional<QString> m_tipo;
    std::optional<QString> m_fecha;
    std::optional<QString> m_inicio;
    std::optional<QString> m_fin;
    std::optional<QString> m_motivo;
};

} // namespace tavoru
