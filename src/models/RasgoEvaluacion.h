#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tavoru {

// An evaluation trait of one group within one formative field, weighted in percent.
// Deleted softly: a present deletedAt means deleted.
class RasgoEvaluacion {
public:
    RasgoEvaluacion() = default;
    RasgoEvaluacion(QString id, QString grupoId, QString campoFormativo, QString nombre, int porcentaje,
                    std::optional<QDateTime> deletedAt = std::nullopt);

    // Throws RecordFormatError on a missing or mistyped required key.
    static RasgoEvaluacion fromJson(const JsonObject& object);
    void writeJson(JsonWriter& writer) const;
    QByteArray toJson() const;

    RasgoEvaluacion copyWith(QString nombre, int porcentaje) const;
    RasgoEvaluacion markAsDeleted(QDateTime now = QDateTime::currentDateTime()) const;

    const QString& id() const { return m_id; }
    const QString& grupoId() const { return m_grupoId; }
    const QString& campoFormativo() const { return m_campoFormativo; }
    const QString& nombre() const { return m_nombre; }
    int porcentaje() const { return m_porcentaje; }
    const std::optional<QDateTime>& deletedAt() const { return m_deletedAt; }
    bool isDeleted() const { return m_deletedAt.has_value(); }

    bool operator==(const RasgoEvaluacion& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_grupoId;
    QString m_campoFormativo;
    QString m_nombre;
    int m_porcentaje = 0;
    std::optional<QDateTime> m_deletedAt;
};

} // namespace tavoru
