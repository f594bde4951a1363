#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tavoru {

// What a CURP (the 18-character national population key) tells about a student.
struct CurpInfo {
    QString curp; // upper case, without spaces
    QDate birthDate;
    QString genero; // "Masculino", "Femenino", or empty for "X"
};

// The outcome of checking a CURP: its information, or why it is not one, in Spanish.
struct CurpCheck {
    std::optional<CurpInfo> info;
    QString problem; // empty when valid
    bool ok() const { return info.has_value(); }
};

// Checks the official shape (initials, birth date, sex, state, consonants, the differentiator that
// tells the century) and the check digit. Surrounding spaces and lower case are accepted.
CurpCheck checkCurp(const QString& text);

// The check digit of the first 17 characters (upper case); -1 when one of them is not allowed.
int curpCheckDigit(const QString& first17);

// Full years on `day` of someone born on `birthDate`; none when `day` comes before the birth.
std::optional<int> ageOn(const QDate& birthDate, const QDate& day);

// The day ages are counted at: the start of the school year under way on `today` (1 September of the
// year that school year began; school years start in August).
QDate schoolYearAgeDay(const QDate& today);

} // namespace tavoru
