#pragma once

#include <QString>

#include <optional>

namespace tavoru {

// A trait as accepted by the trimester page's dialogs.
struct RasgoEntrada {
    QString nombre; // trimmed
    int porcentaje = 0;

    bool operator==(const RasgoEntrada&) const = default;
};

// The trimester page's trait dialogs: the name trimmed and not empty, the percentage (trimmed) a
// whole number from 1 to 100. None otherwise; the dialog then shows its message below.
std::optional<RasgoEntrada> leerRasgoTrimestre(const QString& nombre, const QString& porcentaje);
QString mensajeRasgoNuevoInvalido();   // "Ingresa un nombre y un porcentaje válido entre 1 y 100"
QString mensajeRasgoEditadoInvalido(); // "Ingresa datos válidos"

// The group's trait matrix dialogs, which keep the name as typed and accept any whole percentage of
// 0 or more. Each error is shown under its field; empty when the field is valid.
struct RasgoMatrizEntrada {
    QString nombre; // as typed
    int porcentaje = 0;
    QString errorNombre;
    QString errorPorcentaje;

    bool valido() const { return errorNombre.isEmpty() && errorPorcentaje.isEmpty(); }
};
RasgoMatrizEntrada leerRasgoMatriz(const QString& nombre, const QString& porcentaje);

// The name of a new or renamed activity, trimmed; none when nothing is left, which the dialogs ignore.
std::optional<QString> nombreActividad(const QString& texto);

} // namespace tavoru
