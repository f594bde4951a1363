#include "TraitValidation.h"

namespace tavoru {

namespace {

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<RasgoEntrada> leerRasgoTrimestre(const QString& nombre, const QString& porcentaje) {
    const QString trimmed = nombre.trimmed();
    const std::optional<int> value = wholeNumber(porcentaje);
    if (trimmed.isEmpty() || !value || *value < 1 || *value > 100)
        return std::nullopt;
    return RasgoEntrada{trimmed, *value};
}

QString mensajeRasgoNuevoInvalido() {
    return QStringLiteral("Ingresa un nombre y un porcentaje válido entre 1 y 100");
}

QString mensajeRasgoEditadoInvalido() {
    return QStringLiteral("Ingresa datos válidos");
}

RasgoMatrizEntrada leerRasgoMatriz(const QString& nombre, const QString& porcentaje) {
    RasgoMatrizEntrada entrada;
    entrada.nombre = nombre;
    if (nombre.trimmed().isEmpty())
        entrada.errorNombre = QStringLiteral("Requerido");
    const std::optional<int> value = wholeNumber(porcentaje);
    if (porcentaje.trimmed().isEmpty())
        entrada.errorPorcentaje = QStringLiteral("Requerido");
    else if (!value || *value < 0)
        entrada.errorPorcentaje = QStringLiteral("Debe ser mayor o igual a 0");
    else
        entrada.porcentaje = *value;
    return entrada;
}

std::optional<QString> nombreActividad(const QString& texto) {
    const QString trimmed = texto.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace tavoru
