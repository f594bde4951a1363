#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavoru {

// A school (work centre). Deletion is soft: the entry stays stored with isDeleted set.
class CentroTrabajo {
public:
    CentroTrabajo() = default;
    CentroTrabajo(QString id, QString nombre, std::optional<QString> clave, std::optional<QString> sector,
                  std::optional<QString> zona, std::optional<QString> comunidad, bool isDeleted = false);

    // Throws RecordFormatError on a missing or mistyped required key.
    static CentroTrabajo fromJson(const JsonObject& object);
    void writeJson(JsonWriter& writer) const;
    QByteArray toJson() const;

    CentroTrabajo markedDeleted() const;

    const QString& id() const { return m_id; }
    const QString& nombre() const { return m_nombre; }
    const std::optional<QString>& clave() const { return m_clave; }
    const std::optional<QString>& sector() const { return m_sector; }
    const std::optional<QString>& zona() const { return m_zona; }
    const std::optional<QString>& comunidad() const { return m_comunidad; }
    bool isDeleted() const { return m_isDeleted; }

    bool operator==(const CentroTrabajo& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_nombre;
    std::optional<QString> m_clave;
    std::optional<QString> m_sector;
    std::optional<QString> m_zona;
    std::optional<QString> m_comunidad;
    bool m_isDeleted = false;
};

} // namespace tavoru
