#include "TrimesterStatistics.h"

#include "GradeBands.h"

namespace tavoru {

Desempeno desempeno(double promedioGeneral) {
    if (promedioGeneral >= 9.0)
        return Desempeno::Excelente;
    if (promedioGeneral >= 8.0)
        return Desempeno::Sobresaliente;
    if (promedioGeneral >= 6.0)
        return Desempeno::Basico;
    return Desempeno::RequiereApoyo;
}

unsigned desempenoRgb(Desempeno banda) {
    switch (banda) {
    case Desempeno::Excelente:
        return 0x2E7D32;
    case Desempeno::Sobresaliente:
        return 0x00897B;
    case Desempeno::Basico:
        return 0xEF6C00;
    case Desempeno::RequiereApoyo:
        break;
    }
    return 0xC62828;
}

QString desempenoPalabra(Desempeno banda) {
    switch (banda) {
    case Desempeno::Excelente:
        return QStringLiteral("Excelente");
    case Desempeno::Sobresaliente:
        return QStringLiteral("Sobresaliente");
    case Desempeno::Basico:
        return QStringLiteral("Básico");
    case Desempeno::RequiereApoyo:
        break;
    }
    return QStringLiteral("Requiere Apoyo");
}

QString desempenoLabel(Desempeno banda) {
    switch (banda) {
    case Desempeno::Excelente:
        return desempenoPalabra(banda) + QStringLiteral(" (9.0 - 10)");
    case Desempeno::Sobresaliente:
        return desempenoPalabra(banda) + QStringLiteral(" (8.0 - 8.9)");
    case Desempeno::Basico:
        return desempenoPalabra(banda) + QStringLiteral(" (6.0 - 7.9)");
    case Desempeno::RequiereApoyo:
        break;
    }
    return desempenoPalabra(banda) + QStringLiteral(" (< 6.0)");
}

EstadisticasTrimestre estadisticasTrimestre(const QList<Alumno>& alumnos,
                                            const QList<RasgoEvaluacion>& rasgos,
                                            const QList<Evidencia>& evidencias,
                                            const MapaCalificaciones& calificaciones) {
    EstadisticasTrimestre stats;
    double sumaGenerales = 0.0;
    int evaluados = 0;
    std::array<double, 5> sumaCampos{};
    std::array<int, 5> alumnosCampo{};
    for (const Alumno& alumno : alumnos) {
        const PromediosCampos promedios =
            promediosCamposAlumno(alumno.id(), rasgos, evidencias, calificaciones);
        double suma = 0.0;
        int campos = 0;
        for (size_t i = 0; i < promedios.size(); ++i) {
            if (!promedios[i])
                continue;
            suma += *promedios[i];
            ++campos;
            sumaCampos[i] += *promedios[i];
            ++alumnosCampo[i];
        }
        if (campos == 0)
            continue;
        const double general = suma / campos;
        ++stats.alumnosPorDesempeno[size_t(desempeno(general))];
        sumaGenerales += general;
        ++evaluados;
    }
    if (evaluados > 0)
        stats.promedioGrupo = sumaGenerales / evaluados;
    for (size_t i = 0; i < sumaCampos.size(); ++i) {
        if (alumnosCampo[i] > 0)
            stats.promediosCampos[i] = sumaCampos[i] / alumnosCampo[i];
    }
    return stats;
}

QString textoPromedioPositivo(std::optional<double> promedio, const QString& sinValor) {
    if (!promedio || !(*promedio > 0.0))
        return sinValor;
    return unDecimal(*promedio);
}

} // namespace tavoru
