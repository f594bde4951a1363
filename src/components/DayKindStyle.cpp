/*
 * Picks the colours, icon name and label of the tile for one kind of day.
 */
#include "DayKindStyle.h"

namespace tavoru {

DayKindStyle dayKindStyle(TipoDiaEscolar tipo) {
    switch (tipo) {
    case TipoDiaEscolar::vacaciones:
        return {QColor(0xFFF3E0), QColor(0xFFCC80), QStringLiteral("beach_access"),
                QStringLiteral("Vacaciones")};
    case TipoDiaEscolar::consejoTecnico:
        return {QColor(0xF3E5F5), QColor(0xCE93D8), QStringLiteral("groups"),
                QStringLiteral("Consejo\nTécnico")};
    case TipoDiaEscolar::festivo:
        return {QColor(0xE0F2F1), QColor(0x80CBC4), QStringLiteral("celebration"), QStringLiteral("Festivo")};
    case TipoDiaEscolar::fueraDeCiclo:
        return {QColor(0xEEEEEE), QColor(0xBDBDBD), QStringLiteral("close"),
                QStringLiteral("Fuera de\nCiclo")};
    // Listed instead of using a default, so that a compiler can warn when a new kind is left out.
    // A habil day gets the neutral style too, so the result does not tell whether there is school.
    case TipoDiaEscolar::habil:
    case TipoDiaEscolar::finDeSemana:
    case TipoDiaEscolar::excepcion:
        break;
    }
    return {QColor(0xF5F5F5), QColor(0xE0E0E0), QStringLiteral("block"), QStringLiteral("Inhábil")};
}

} // namespace tavoru
