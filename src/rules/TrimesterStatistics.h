#pragma once

#include "FieldAverages.h"

#include <QString>

#include <array>
#include <optional>

namespace tavoru {

// Performance band of a student's general average, decided on the unrounded value.
enum class Desempeno { Excelente, Sobresaliente, Basico, RequiereApoyo };
Desempeno desempeno(double promedioGeneral);
// The band's word alone: "Excelente", "Sobresaliente", "Básico", "Requiere Apoyo".
QString desempenoPalabra(Desempeno banda);
// The word with the band's range: "Excelente (9.0 - 10)", "Sobresaliente (8.0 - 8.9)", "Básico (6.0 - 7.9)",
// "Requiere Apoyo (< 6.0)".
QString desempenoLabel(Desempeno banda);
// The band's colour wherever it is shown (0xRRGGBB): green, teal, orange, red.
unsigned desempenoRgb(Desempeno banda);

struct EstadisticasTrimestre {
    // Students per band, indexed by Desempeno. A student without any field average is not counted.
    std::array<int, 4> alumnosPorDesempeno{};
    // Plain mean of the counted students' general averages (each the mean of their field averages);
    // 0 when nobody was counted.
    double promedioGrupo = 0.0;
    // Per field, in the order of camposFormativos(): the mean over the students who have an average
    // in that field; none when nobody has.
    PromediosCampos promediosCampos;

    int alumnos(Desempeno banda) const { return alumnosPorDesempeno.at(size_t(banda)); }
};

EstadisticasTrimestre estadisticasTrimestre(const QList<Alumno>& alumnos,
                                            const QList<RasgoEvaluacion>& rasgos,
                                            const QList<Evidencia>& evidencias,
                                            const MapaCalificaciones& calificaciones);

// The tab's average texts: one decimal, or `sinValor` ("Sin datos", "—") when the value is missing
// or not above 0.
QString textoPromedioPositivo(std::optional<double> promedio, const QString& sinValor);

} // namespace tavoru
