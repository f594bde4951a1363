#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tavoru {

// The teacher's note about one student in one trimester; one per student and trimester.
class ObservacionTrimestre {
public:
    // The longest note the register saves, in characters (Unicode code points). A longer note read
    // from a file is kept as it is; only saving refuses it.
    static constexpr qsizetype kMaxTexto = 500;

    ObservacionTrimestre() = default;
    ObservacionTrimestre(QString id, QString alumnoId, QString grupoId, int trimestre, QString texto,
                         QDateTime fechaModificacion, bool isDeleted = false);

    // Throws RecordFormatError on a missing or mistyped required key, or a trimester other than 1 to 3.
    static ObservacionTrimestre fromJson(const JsonObject& object);
    void writeJson(JsonWriter& writer) const;
    QByteArray toJson() const;

    // Whether the note is short enough to be saved.
    bool textoCabe() const;
    // How many characters `texto` has as the backend counts them (char_length): a character outside
    // the BMP is one, not two.
    static qsizetype caracteres(const QString& texto);

    const QString& id() const { return m_id; }
    const QString& alumnoId() const { return m_alumnoId; }
    const QString& grupoId() const { return m_grupoId; }
    int trimestre() const { return m_trimestre; }
    const QString& texto() const { return m_texto; }
    // When the teacher last changed the note; written in full ISO-8601 form.
    const QDateTime& fechaModificacion() const { return m_fechaModificacion; }
    bool isDeleted() const { return m_isDeleted; }

    bool operator==(const ObservacionTrimestre& other) const { return m_id == other.m_id; }

private:
    QString m_id;
    QString m_alumnoId;
    QString m_grupoId;
    int m_trimestre = 1;
    QString m_texto;
    QDateTime m_fechaModificacion;
    bool m_isDeleted = false;
};

} // namespace tavoru
