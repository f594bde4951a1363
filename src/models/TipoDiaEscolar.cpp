#include "TipoDiaEscolar.h"

namespace tavoru {

QString name(TipoDiaEscolar tipo) {
    switch (tipo) {
    case TipoDiaEscolar::habil:
        return QStringLiteral("habil");
    case TipoDiaEscolar::finDeSemana:
        return QStringLiteral("finDeSemana");
    case TipoDiaEscolar::vacaciones:
        return QStringLiteral("vacaciones");
    case TipoDiaEscolar::consejoTecnico:
        return QStringLiteral("consejoTecnico");
    case TipoDiaEscolar::festivo:
        return QStringLiteral("festivo");
    case TipoDiaEscolar::fueraDeCiclo:
        return QStringLiteral("fueraDeCiclo");
    case TipoDiaEscolar::excepcion:
        return QStringLiteral("excepcion");
    }
    return QStringLiteral("habil");
}

} // namespace tavoru
