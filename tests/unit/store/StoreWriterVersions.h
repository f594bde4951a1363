#pragma once

#include "Asistencia.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavoru::test {

// What store_writer writes for each version, so the tests can tell a complete version from a torn one.

// "<version>:" followed by a body whose length and filler both depend on the version, then ":fin".
inline QByteArray versionText(int version) {
    const int length = 200000 + (version % 7) * 50000;
    return QByteArray::number(version) + ':' + QByteArray(length, char('a' + version % 26)) + ":fin";
}

// The roll call of `grupo` at `version`: its 45 marks of one day, each carrying the version in its
// student's id, and the mark "n<version>" added by that version.
inline QList<Asistencia> rollCall(const QString& grupo, int version) {
    QList<Asistencia> marks;
    const QString suffix = QStringLiteral("-v") + QString::number(version);
    for (int i = 0; i < 45; ++i) {
        marks.append(Asistencia(grupo + QStringLiteral("-m") + QString::number(i), grupo,
                                QStringLiteral("a") + QString::number(i) + suffix, QDate(2025, 9, 1),
                                EstadoAsistencia(version % 4)));
    }
    marks.append(Asistencia(grupo + QStringLiteral("-n") + QString::number(version), grupo,
                            QStringLiteral("nuevo") + suffix, QDate(2025, 9, 2), EstadoAsistencia::presente));
    return marks;
}

} // namespace tavoru::test
