#pragma once

#include "TipoDiaEscolar.h"

#include <QColor>
#include <QString>

namespace tavoru {

// How a day that is not a school day is drawn on the attendance screens (week strip and monthly
// grid): the tile's background, the colour of its border, icon and text, the icon and a short label.
struct DayKindStyle {
    QColor background;
    QColor accent;
    QString icon;
    QString label;
};

// Weekends, suspended classes and any other kind share the neutral "Inhábil" style.
DayKindStyle dayKindStyle(TipoDiaEscolar tipo);

} // namespace tavoru
