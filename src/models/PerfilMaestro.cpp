/*
 * Maps a teacher's profile between a JSON row and a plain struct of strings. columns() names what
 * to select, fromRow reads those names and toRow writes them back, so the three lists must change
 * together. No field is validated on the way.
 */
#include "PerfilMaestro.h"

#include <QJsonValue>
#include <QVariant>

namespace tavoru {

namespace {

QString columnText(const QJsonObject& row, QLatin1String column) {
    const QJsonValue value = row.value(column);
    if (value.isUndefined() || value.isNull())
        return {};
    // A column may arrive as a number, where toString() alone would give empty text; going through
    // QVariant turns 5512 into "5512".
    return value.isString() ? value.toString() : value.toVariant().toString();
}

} // namespace

QStringList PerfilMaestro::columns() {
    // A name left out here would raise no error: fromRow would find the column absent and read it
    // as empty.
    return {QStringLiteral("user_id"),          QStringLiteral("nombres"),
            QStringLiteral("apellido_paterno"), QStringLiteral("apellido_materno"),
            QStringLiteral("telefono"),         QStringLiteral("genero"),
            QStringLiteral("fecha_nacimiento")};
}

PerfilMaestro PerfilMaestro::fromRow(const QJsonObject& row) {
    PerfilMaestro perfil;
    perfil.userId = columnText(row, QLatin1String("user_id"));
    perfil.nombres = columnText(row, QLatin1String("nombres"));
    perfil.apellidoPaterno = columnText(row, QLatin1String("apellido_paterno"));
    perfil.apellidoMaterno = columnText(row, QLatin1String("apellido_materno"));
    perfil.telefono = columnText(row, QLatin1String("telefono"));
    perfil.genero = columnText(row, QLatin1String("genero"));
    perfil.fechaNacimiento = columnText(row, QLatin1String("fecha_nacimiento"));
    return perfil;
}

QJsonObject PerfilMaestro::toRow() const {
    // QJsonObject keeps its keys sorted, so the order of these inserts has no effect.
    QJsonObject row;
    row.insert(QStringLiteral("user_id"), userId);
    row.insert(QStringLiteral("nombres"), nombres);
    row.insert(QStringLiteral("apellido_paterno"), apellidoPaterno);
    row.insert(QStringLiteral("apellido_materno"), apellidoMaterno);
    row.insert(QStringLiteral("fecha_nacimiento"), fechaNacimiento);
    row.insert(QStringLiteral("telefono"), telefono);
    row.insert(QStringLiteral("genero"), genero);
    return row;
}

} // namespace tavoru
