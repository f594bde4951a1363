#pragma once

#include <QIcon>

namespace tavoru {

// The multicoloured "G" of the "Continuar con Google" button, `size` pixels square, with
// `gapAfter` transparent pixels after it so the button's text does not touch it.
QIcon googleMarkIcon(int size, int gapAfter);

} // namespace tavoru
