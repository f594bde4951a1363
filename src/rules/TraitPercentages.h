#pragma once

#include "RasgoEvaluacion.h"

#include <QList>
#include <QString>

namespace tavoru {

// Sum of the percentages of the field's active traits; 0 without traits. 64-bit because the group's
// trait matrix puts no upper limit on a percentage, so a few large ones must not overflow.
qint64 sumaPorcentajesCampo(const QString& campoFormativo, const QList<RasgoEvaluacion>& rasgos);

// A field is complete when its traits add up to exactly 100: the sum shows green, otherwise it shows
// as a warning (orange chip, red pill and banner).
bool campoCompleto(qint64 suma);
// The trimester page's sum chip: "Suma: 120%".
QString chipSumaCampo(qint64 suma);
// The group matrix's sum pill: "Σ 70 / 100 %".
QString pillSumaCampo(qint64 suma);

// Points a new trait is offered: what the field lacks to reach 100, within 0..100.
int puntosRestantesSugeridos(qint64 sumaCampo);
// Points an edited trait may take: 100 minus the other traits of its field, within 0..100.
int puntosDisponibles(int porcentajeRasgo, qint64 sumaCampo);
// Whether adding a trait of `porcentaje` to a field summing `sumaCampo` completes it to 100.
bool completaCampo(int porcentaje, qint64 sumaCampo);

// How trait pickers list a trait: "Examen (40%)".
QString etiquetaRasgo(const RasgoEvaluacion& rasgo);

} // namespace tavoru
