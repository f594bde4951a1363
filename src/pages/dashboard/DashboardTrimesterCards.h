#pragma once

#include "TrimesterStatus.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tavoru {

// How trimester n (1..3) is shown: "1er Trimestre" in blue, and so on.
struct TrimesterLook {
    QString title;
    QColor color;
    QString icon;
};
TrimesterLook trimesterLook(int n);

// The action that opens trimester n; an empty one when it opens nothing.
using TrimestreOpener = std::function<std::function<void()>(int n)>;

// "Registro del Ciclo Escolar": the three trimester cards of equal width, or a progress indicator
// while the ranges are not loaded.
QWidget* buildTrimestersGrid(const QList<TrimesterRange>& ranges, const QDate& today,
                             const TrimestreOpener& openerFor);
QWidget* buildTriCard(int n, const TrimesterRange& range, const QDate& today, std::function<void()> open);
QWidget* buildTriStatusBadge(TrimesterStatus status, const QColor& trimesterColor);
// The card of the trimester under way, with the entry to grade registration.
QWidget* buildActiveTrimesterCard(const ActiveTrimester& active, const QColor& primary,
                                  std::function<void()> registrar);

} // namespace tavoru
