#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tavoru {

// The teacher's profile: one row of the backend table "perfiles_maestros". An absent or null
// column reads as empty text; the birth date is YYYY-MM-DD.
struct PerfilMaestro {
    QString userId;
    QString nombres;
    QString apellidoPaterno;
    QString apellidoMaterno;
    QString telefono;
    QString genero;
    QString fechaNacimiento;

    // The columns fromRow reads, for selecting the row.
    static QStringList columns();
    static PerfilMaestro fromRow(const QJsonObject& row);
    // The columns of the profile (the timestamps are the service's).
    QJsonObject toRow() const;
};

} // namespace tavoru
