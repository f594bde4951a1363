#pragma once

#include <QString>
#include <QStringList>

namespace tavoru {

// A worksheet name holds at most this many characters.
inline constexpr int kMaxSheetNameLength = 31;

QString alumnosSheetName();                  // "ALUMNOS"
QString asistenciasSheetName();              // "ASISTENCIAS"
QString porCamposSheetName();                // "POR CAMPOS"
QString concentradoSheetName(int trimestre); // "CONCENTRADO T" + trimester

// The field sheet's name: the three long standard fields get fixed short names; any other field its
// trimmed upper-case name without \ / : * ? [ ] and cut to 28 characters.
QString getShortenedCampoName(const QString& campoFormativo);

// The sheet names of the fields, in order. Each is getShortenedCampoName made safe for a workbook: no
// leading or trailing apostrophe, never empty ("CAMPO"), and distinct, ignoring case, from `taken` and
// from the earlier fields (" (2)", " (3)", … within 31 characters), since two equal names would make the
// writer reject the whole register.
QStringList fieldSheetNames(const QStringList& campos, const QStringList& taken);

// The names the register's own sheets use, which the fields must not take.
QStringList reservedSheetNames(int trimestre);

} // namespace tavoru
