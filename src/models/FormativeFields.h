#pragma once

#include <QString>
#include <QStringList>

namespace tavoru {

// The five formative fields of the curriculum, in the order every screen and the register use.
// A trait's campoFormativo holds one of these texts verbatim.
inline const QStringList& camposFormativos() {
    static const QStringList campos = {
        QStringLiteral("Lenguajes"),
        QStringLiteral("Saberes y Pensamiento Científico"),
        QStringLiteral("Ética, Naturaleza y Sociedades"),
        QStringLiteral("De lo Humano y lo Comunitario"),
        QStringLiteral("Inglés"),
    };
    return campos;
}

// The two traits a group gets in every field when it has none yet, each weighing this much.
inline const QStringList& nombresRasgosPorDefecto() {
    static const QStringList nombres = {
        QStringLiteral("Conocimientos Evaluados (Examen)"),
        QStringLiteral("Proyectos y Tareas"),
    };
    return nombres;
}
inline constexpr int kPorcentajeRasgoPorDefecto = 50;

} // namespace tavoru
