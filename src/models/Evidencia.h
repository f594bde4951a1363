#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tavoru {

// An evidence (graded activity) of a group in one trimester, under one trait.
class Evidencia {
public:
    Evidencia() = default;
    Evidencia(QString id, QString rasgoId, QString grupoId, int trimestre, QString nombre,
              std::optional<QString> descripcion, QDateTime fechaCreacion, bool isDeleted = false);

    // Throws RecordFormatError on a missing or mistyped required key.
    static Evidencia fromJson(const JsonObject& object);
    void writeJson(JsonWriter& writer) const;
    QByteArray toJson() const;

    // Each value not given keeps the current one.
    Evidencia copyWith(std::optional<QString> nombre = std::nullopt,
                       std::optional<QString> rasgoId = std::nullopt,
                       std::optional<bool> isDeleted = std::nullopt) const;
    Evidencia markedDeleted() const { return copyWith(std::nullopt, std::nullopt, true); }

    const QString& id() const { return m_id; }
    const QString& rasgoId() const { return m_rasgoId; }
    const QString& grupoId() const { return m_grupoId; }
    int trimestre() const { return m_trimestre; }
    const QString& nombre() const { return m_nombre; }
    const std::optional<QString>& descripcion() const { return m_descripcion; }
    const QDateTime& fechaCreacion() const { return m_fechaCreacion; }
    bool isDeleted() const { return m_isDeleted; }

    bool operator==(const Evidencia& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_rasgoId;
    QString m_grupoId;
    int m_trimestre = 1;
    QString m_nombre;
    std::optional<QString> m_descripcion;
    QDateTime m_fechaCreacion;
    bool m_isDeleted = false;
};

} // namespace tavoru
