#include "Teams.h"

#include <array>

namespace tavoru {

QList<int> validTeamValues(int alumnos) {
    QList<int> values;
    if (alumnos < 4)
        return values;
    for (int v = 2; v <= alumnos / 2; ++v)
        values.append(v);
    return values;
}

QString distributionLabel(int alumnos, int valor) {
    const int base = alumnos / valor;
    const int resto = alumnos % valor;
    if (resto > 0)
        return QStringLiteral("%1 de %2 y %3 de %4").arg(resto).arg(base + 1).arg(valor - resto).arg(base);
    return QStringLiteral("%1 equipos de %2").arg(valor).arg(base);
}

QString participantLabel(int alumnos, int valor) {
    const int equipos = alumnos / valor;
    const int resto = alumnos % valor;
    if (resto > 0)
        return QStringLiteral("%1 por equipo → %2 equipos (+%3 extra)").arg(valor).arg(equipos).arg(resto);
    return QStringLiteral("%1 por equipo → %2 equipos ✓").arg(valor).arg(equipos);
}

QString previewLabel(ModoEquipo modo, int alumnos, int valor) {
    return modo == ModoEquipo::porCantidad ? distributionLabel(alumnos, valor)
                                           : participantLabel(alumnos, valor);
}

int teamCount(ModoEquipo modo, int alumnos, int valor) {
    return modo == ModoEquipo::porCantidad ? valor : alumnos / valor;
}

QList<int> teamSizes(int alumnos, int equipos) {
    QList<int> sizes;
    for (int i = 0; i < equipos; ++i)
        sizes.append(alumnos / equipos + (i < alumnos % equipos ? 1 : 0));
    return sizes;
}

const QStringList& teamNames() {
    static const QStringList names = {
        QStringLiteral("Equipo Águilas"),     QStringLiteral("Equipo Jaguares"),
        QStringLiteral("Equipo Delfines"),    QStringLiteral("Equipo Colibríes"),
        QStringLiteral("Equipo Halcones"),    QStringLiteral("Equipo Lobos"),
        QStringLiteral("Equipo Mariposas"),   QStringLiteral("Equipo Cóndores"),
        QStringLiteral("Equipo Tucanes"),     QStringLiteral("Equipo Quetzales"),
        QStringLiteral("Equipo Venados"),     QStringLiteral("Equipo Pumas"),
        QStringLiteral("Equipo Linces"),      QStringLiteral("Equipo Osos"),
        QStringLiteral("Equipo Zorros"),      QStringLiteral("Equipo Panteras"),
        QStringLiteral("Equipo Leones"),      QStringLiteral("Equipo Tigres"),
        QStringLiteral("Equipo Mantarrayas"), QStringLiteral("Equipo Orcas"),
        QStringLiteral("Equipo Tortugas"),    QStringLiteral("Equipo Ajolotes"),
        QStringLiteral("Equipo Armadillos"),  QStringLiteral("Equipo Mapaches"),
        QStringLiteral("Equipo Búhos"),       QStringLiteral("Equipo Coyotes"),
        QStringLiteral("Equipo Garzas"),      QStringLiteral("Equipo Iguanas"),
        QStringLiteral("Equipo Manatíes"),    QStringLiteral("Equipo Pelícanos"),
    };
    return names;
}

QStringList namesForTeams(const QStringList& shuffledNames, int equipos) {
    QStringList names;
    for (int i = 0; i < equipos; ++i)
        names.append(i < shuffledNames.size() ? shuffledNames.at(i) : QStringLiteral("Equipo %1").arg(i + 1));
    return names;
}

int teamGridColumns(int equipos) {
    if (equipos <= 3)
        return qMax(equipos, 1);
    return equipos <= 6 ? 3 : 4;
}

unsigned teamColorRgb(int index, unsigned primaryRgb) {
    static constexpr std::array<unsigned, 11> kFixed = {0x2E6B47, 0x3B6FA0, 0xD6A033, 0x9B59B6,
                                                        0xE67E22, 0x1ABC9C, 0xC0392B, 0x2980B9,
                                                        0x8E44AD, 0x27AE60, 0xF39C12};
    const int slot = index % 12;
    return slot == 0 ? primaryRgb : kFixed[std::size_t(slot - 1)];
}

} // namespace tavoru
