#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavoru {

// The grade (0 to 10) of one student for one evidence. Never deleted.
class Calificacion {
public:
    Calificacion() = default;
    Calificacion(QString id, QString evidenciaId, QString alumnoId, double valor,
                 std::optional<QString> observacion = std::nullopt);

    // Throws RecordFormatError on a missing or mistyped required key. Any JSON number is a valid
    // valor: older entries hold whole grades as integers.
    static Calificacion fromJson(const JsonObject& object);
    // Throws std::invalid_argument when valor is not finite, which JSON cannot hold.
    void writeJson(JsonWriter& writer) const;
    QByteArray toJson() const;

    const QString& id() const { return m_id; }
    const QString& evidenciaId() const { return m_evidenciaId; }
    const QString& alumnoId() const { return m_alumnoId; }
    double valor() const { return m_valor; }
    const std::optional<QString>& observacion() const { return m_observacion; }

    bool operator==(const Calificacion& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_evidenciaId;
    QString m_alumnoId;
    double m_valor = 0.0;
    std::optional<QString> m_observacion;
};

} // namespace tavoru
