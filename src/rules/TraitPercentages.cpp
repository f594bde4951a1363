#include "TraitPercentages.h"

#include <algorithm>

namespace tavoru {

qint64 sumaPorcentajesCampo(const QString& campoFormativo, const QList<RasgoEvaluacion>& rasgos) {
    qint64 suma = 0;
    for (const RasgoEvaluacion& rasgo : rasgos) {
        if (!rasgo.isDeleted() && rasgo.campoFormativo() == campoFormativo)
            suma += rasgo.porcentaje();
    }
    return suma;
}

bool campoCompleto(qint64 suma) {
    return suma == 100;
}

QString chipSumaCampo(qint64 suma) {
    return QStringLiteral("Suma: %1%").arg(suma);
}

QString pillSumaCampo(qint64 suma) {
    return QStringLiteral("Σ %1 / 100 %").arg(suma);
}

int puntosRestantesSugeridos(qint64 sumaCampo) {
    return int(std::clamp<qint64>(100 - sumaCampo, 0, 100));
}

int puntosDisponibles(int porcentajeRasgo, qint64 sumaCampo) {
    return int(std::clamp<qint64>(qint64(porcentajeRasgo) - sumaCampo + 100, 0, 100));
}

bool completaCampo(int porcentaje, qint64 sumaCampo) {
    return qint64(porcentaje) + sumaCampo == 100;
}

QString etiquetaRasgo(const RasgoEvaluacion& rasgo) {
    // One arg() call: a name holding "%2" must not take the percentage's place.
    return QStringLiteral("%1 (%2%)").arg(rasgo.nombre(), QString::number(rasgo.porcentaje()));
}

} // namespace tavoru
