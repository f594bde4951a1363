/*
 * Holds one note per record and converts it to and from JSON. fromJson checks the trimester and
 * required keys before an object exists, while the constructor takes its arguments unchecked;
 * writeJson emits the same keys, so its output can be read back. The length limit is a separate
 * question, answered by textoCabe, and neither reading nor writing enforces it. Equality compares
 * the id alone, so an edited note still equals its earlier copy.
 */
#include "ObservacionTrimestre.h"

#include "IsoDate.h"
#include "RecordFormatError.h"
#include "RecordJson.h"

namespace tavoru {

ObservacionTrimestre::ObservacionTrimestre(QString id, QString alumnoId, QString grupoId, int trimestre,
                                           QString texto, QDateTime fechaModificacion, bool isDeleted)
    : m_id(std::move(id))
    , m_alumnoId(std::move(alumnoId))
    , m_grupoId(std::move(grupoId))
    , m_trimestre(trimestre)
    , m_texto(std::move(texto))
    , m_fechaModificacion(std::move(fechaModificacion))
    , m_isDeleted(isDeleted) {}

ObservacionTrimestre ObservacionTrimestre::fromJson(const JsonObject& object) {
    const int trimestre = requiredInt(object, "trimestre");
    // A note of another trimester could never be shown nor replaced, so it does not read as one.
    if (trimestre < 1 || trimestre > 3)
        throw RecordFormatError("trimestre must be 1, 2 or 3");
    // The two reference ids repeat across records and are therefore shared; the note's own id and
    // text are read as separate strings.
    return ObservacionTrimestre(object.requiredString("id"), object.requiredSharedString("alumnoId"),
                                object.requiredSharedString("grupoId"), trimestre,
                                object.requiredString("texto"), object.requiredDateTime("fechaModificacion"),
                                object.booleanOr("isDeleted", false));
}

void ObservacionTrimestre::writeJson(JsonWriter& writer) const {
    writer.beginObject();
    writer.key("id").value(m_id);
    writer.key("alumnoId").value(m_alumnoId);
    writer.key("grupoId").value(m_grupoId);
    writer.key("trimestre").value(m_trimestre);
    writer.key("texto").value(m_texto);
    writer.key("fechaModificacion").value(formatIsoDateTime(m_fechaModificacion));
    writer.key("isDeleted").value(m_isDeleted);
    writer.endObject();
}

QByteArray ObservacionTrimestre::toJson() const {
    QByteArray out;
    JsonWriter writer(out);
    writeJson(writer);
    return out;
}

qsizetype ObservacionTrimestre::caracteres(const QString& texto) {
    qsizetype characters = 0;
    for (const QChar unit : texto) {
        // A character outside the BMP takes two UTF-16 units, and skipping the low one counts the
        // pair once: a letter and an emoji are three units but 2 characters.
        if (!unit.isLowSurrogate())
            ++characters;
    }
    return characters;
}

bool ObservacionTrimestre::textoCabe() const {
    // The limit is inclusive: 500 characters fit, 501 do not.
    return caracteres(m_texto) <= kMaxTexto;
}

} // namespace tavoru
