#pragma once

#include "EstadoAsistencia.h"
#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace tavoru {

// The attendance mark of one student on one day. Never deleted.
class Asistencia {
public:
    Asistencia() = default;
    Asistencia(QString id, QString grupoId, QString alumnoId, QDate fecha, EstadoAsistencia estado);

    // Throws RecordFormatError on a missing or mistyped required key. A missing, null or unknown
    // estado reads as presente, the state every mark starts from.
    static Asistencia fromJson(const JsonObject& object);
    void writeJson(JsonWriter& writer) const;
    QByteArray toJson() const;

    const QString& id() const { return m_id; }
    const QString& grupoId() const { return m_grupoId; }
    const QString& alumnoId() const { return m_alumnoId; }
    const QDate& fecha() const { return m_fecha; }
    EstadoAsistencia estado() const { return m_estado; }

    bool operator==(const Asistencia& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_grupoId;
    QString m_alumnoId;
    QDate m_fecha;
    EstadoAsistencia m_estado = EstadoAsistencia::presente;
};

} // namespace tavoru
