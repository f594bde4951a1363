#pragma once

#include <QString>

#include <optional>

namespace tavoru {

// A typed grade: a decimal number with a point as separator, white space around it allowed, finite
// and from 0 to 10. None otherwise ("8,5", "10.5", "-1", "nan", ""); the dialog then shows
// mensajeCalificacionInvalida().
std::optional<double> parseCalificacion(const QString& texto);
QString mensajeCalificacionInvalida(); // "Ingresa una calificación válida entre 0 y 10"

// The grade dialog's initial text: the shortest decimal that reads back as the same value, always
// with a fraction ("9.0", "8.5", "7.25"); empty without a grade.
QString textoCalificacion(std::optional<double> valor);

} // namespace tavoru
