#pragma once

#include <QString>

namespace tavoru {

// Kinds of day of the school calendar.
enum class TipoDiaEscolar {
    habil,
    finDeSemana,
    vacaciones,
    consejoTecnico,
    festivo,
    fueraDeCiclo,
    excepcion
};

// The enumerator's name, "habil" … "excepcion" (diagnostics and tests).
QString name(TipoDiaEscolar tipo);

} // namespace tavoru
