#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavoru {

// A student of one group.
class Alumno {
public:
    Alumno() = default;
    Alumno(QString id, QString grupoId, std::optional<QString> matricula, QString apellidoPaterno,
           std::optional<QString> apellidoMaterno, QString nombres, QString genero, std::optional<int> edad,
           std::optional<QString> observaciones, std::optional<QString> curp, bool isDeleted = false);

    // Throws RecordFormatError on a missing or mistyped required key.
    static Alumno fromJson(const JsonObject& object);
    void writeJson(JsonWriter& writer) const;
    QByteArray toJson() const;

    // The deleted entry keeps only what identifies the student: names, gender and group.
    Alumno markedDeleted() const;

    // Surnames then given names; a blank second surname is left out.
    QString nombreCompleto() const;

    const QString& id() const { return m_id; }
    const QString& grupoId() const { return m_grupoId; }
    const std::optional<QString>& matricula() const { return m_matricula; }
    const QString& apellidoPaterno() const { return m_apellidoPaterno; }
    const std::optional<QString>& apellidoMaterno() const { return m_apellidoMaterno; }
    const QString& nombres() const { return m_nombres; }
    const QString& genero() const { return m_genero; }
    std::optional<int> edad() const { return m_edad; }
    const std::optional<QString>& observaciones() const { return m_observaciones; }
    const std::optional<QString>& curp() const { return m_curp; }
    bool isDeleted() const { return m_isDeleted; }

    bool operator==(const Alumno& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_grupoId;
    std::optional<QString> m_matricula;
    QString m_apellidoPaterno;
    std::optional<QString> m_apellidoMaterno;
    QString m_nombres;
    QString m_genero;
    std::optional<int> m_edad;
    std::optional<QString> m_observaciones;
    std::optional<QString> m_curp;
    bool m_isDeleted = false;
};

} // namespace tavoru
