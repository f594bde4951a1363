#pragma once

#include "Alumno.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace tavoru {

// How the register writes a student's full name.
enum class NameFormat { mayusculas, tipoOracion };

// "mayusculas" / "tipoOracion": the names the export passes around.
QString nameFormatName(NameFormat formato);
// "tipoOracion" gives tipoOracion; any other text gives mayusculas, which is what the writers do with
// an unknown format.
NameFormat nameFormatFromName(QStringView name);
// "MAYÚSCULAS" / "Tipo oración", as the export dialog offers them.
QString nameFormatLabel(NameFormat formato);

// tipoOracion: every piece between single spaces gets its first letter upper-cased and the rest
// lower-cased; empty pieces stay empty, so a double space survives. mayusculas: all upper case.
QString applyNameFormat(const QString& nombreCompleto, NameFormat formato);

// The register's student order: by apellidoPaterno in plain UTF-16 code-unit order (upper case before
// lower case, accented letters after "z"); equal surnames keep their given order.
QList<Alumno> sortedForRegister(QList<Alumno> alumnos);

} // namespace tavoru
