#include "Curp.h"

#include <QRegularExpression>

namespace tavoru {

namespace {

// The alphabet of the check digit's weights: each character counts as its position.
const QString& checkAlphabet() {
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    return alphabet;
}

const QRegularExpression& curpShape() {
    // Initials (the second one a vowel, or X), birth date, sex, state (NE: born abroad), the inner
    // consonants, the differentiator and the check digit.
    static const QRegularExpression shape(QStringLiteral(
        "^[A-ZÑ][AEIOUX][A-ZÑ]{2}(\\d{2})(\\d{2})(\\d{2})([HMX])"
        "(AS|BC|BS|CC|CL|CM|CS|CH|DF|DG|GT|GR|HG|JC|MC|MN|MS|NT|NL|OC|PL|QT|QR|SP|SL|SR|TC|TS|TL|VZ|YN|ZS|NE)"
        "[B-DF-HJ-NP-TV-ZÑ]{3}([0-9A-Z])(\\d)$"));
    return shape;
}

CurpCheck fail(const QString& problem) {
    CurpCheck check;
    check.problem = problem;
    return check;
}

} // namespace

int curpCheckDigit(const QString& first17) {
    if (first17.size() != 17)
        return -1;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const qsizetype value = checkAlphabet().indexOf(first17.at(i));
        if (value < 0)
            return -1;
        sum += int(value) * (18 - i);
    }
    return (10 - sum % 10) % 10;
}

CurpCheck checkCurp(const QString& text) {
    const QString curp = text.trimmed().toUpper();
    if (curp.isEmpty())
        return fail(QStringLiteral("La CURP está vacía."));
    if (curp.size() != 18)
        return fail(QStringLiteral("La CURP debe tener 18 caracteres; tiene %1.").arg(curp.size()));
    const QRegularExpressionMatch match = curpShape().match(curp);
    if (!match.hasMatch())
        return fail(QStringLiteral("La CURP no tiene la forma oficial."));

    // The differentiator is a digit for births up to 1999 and a letter from 2000 on.
    const bool from2000 = match.captured(6).at(0).isLetter();
    const int year = (from2000 ? 2000 : 1900) + match.captured(1).toInt();
    const QDate birth(year, match.captured(2).toInt(), match.captured(3).toInt());
    if (!birth.isValid())
        return fail(QStringLiteral("La fecha de nacimiento de la CURP no existe."));
    if (curpCheckDigit(curp.left(17)) != match.captured(7).toInt())
        return fail(QStringLiteral("El dígito verificador de la CURP no corresponde."));

    const QString sexo = match.captured(4);
    CurpCheck check;
    check.info = CurpInfo{curp, birth,
                          sexo == QLatin1String("H")   ? QStringLiteral("Masculino")
                          : sexo == QLatin1String("M") ? QStringLiteral("Femenino")
                                                       : QString()};
    return check;
}

std::optional<int> ageOn(const QDate& birthDate, const QDate& day) {
    if (!birthDate.isValid() || !day.isValid() || day < birthDate)
        return std::nullopt;
    int age = day.year() - birthDate.year();
    if (day.month() < birthDate.month() || (day.month() == birthDate.month() && day.day() < birthDate.day()))
        --age;
    return age;
}

QDate schoolYearAgeDay(const QDate& today) {
    const int startYear = today.month() >= 8 ? today.year() : today.year() - 1;
    return QDate(startYear, 9, 1);
}

} // namespace tavoru
