#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QString>

namespace tavoru {

// A class group of one school and school year.
class Grupo {
public:
    Grupo() = default;
    Grupo(QString id, QString centroTrabajoId, QString grado, QString grupoLetra, QString cicloEscolar,
          bool isDeleted = false);

    // Throws RecordFormatError on a missing or mistyped required key.
    static Grupo fromJson(const JsonObject& object);
    void writeJson(JsonWriter& writer) const;
    QByteArray toJson() const;

    Grupo markedDeleted() const;

    // Primer grado "A" - 2025-2026
    QString nombreGenerado() const;

    const QString& id() const { return m_id; }
    const QString& centroTrabajoId() const { return m_centroTrabajoId; }
    const QString& grado() const { return m_grado; }
    const QString& grupoLetra() const { return m_grupoLetra; }
    const QString& cicloEscolar() const { return m_cicloEscolar; }
    bool isDeleted() const { return m_isDeleted; }

    bool operator==(const Grupo& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_centroTrabajoId;
    QString m_grado;
    QString m_grupoLetra;
    QString m_cicloEscolar;
    bool m_isDeleted = false;
};

} // namespace tavoru
