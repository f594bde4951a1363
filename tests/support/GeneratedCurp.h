#pragma once

#include "Curp.h"

#include <QString>

namespace tavoru::test {

// A valid CURP, distinct for each n below 8 736, for generated class lists (born in 2013, so the
// differentiator is a letter).
inline QString generatedCurp(int n) {
    const QString first17 = QStringLiteral("GOPA13%1%2%3DFRRN%4")
                                .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                                .arg(n % 2 ? QLatin1Char('H') : QLatin1Char('M'))
                                .arg(QChar(u'A' + n / 28 % 26));
    return first17 + QString::number(curpCheckDigit(first17));
}

} // namespace tavoru::test
