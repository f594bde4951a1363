/*
 * Checks how typed trait and activity data is read, with two deliberately different sets of rules.
 * The trimester reader is all or nothing: it returns a complete entry or no value, and the caller
 * shows one general message. The matrix reader returns an entry in every tested case, with a
 * separate error text per input. Activity names are trimmed and refused when blank.
 */
#include "TraitValidation.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(TraitValidation, TrimesterDialogsTakeATrimmedNameAndAWholeNumberFrom1To100) {
    struct Case {
        const char* nombre;
        const char* porcentaje;
        std::optional<RasgoEntrada> entrada;
    };
    // Both ends of the range are included, so 1 and 100 pass while 0 and 101 fail. 99999999999
    // does not fit a 32-bit int and has to be refused, not wrapped into some other number. Spaces
    // around the number are accepted.
    const Case cases[] = {
        {"Examen", "40", RasgoEntrada{QStringLiteral("Examen"), 40}},
        {"  Tareas ", " 1 ", RasgoEntrada{QStringLiteral("Tareas"), 1}},
        {"Proyecto", "100", RasgoEntrada{QStringLiteral("Proyecto"), 100}},
        {"Examen", "0", std::nullopt},
        {"Examen", "101", std::nullopt},
        {"Examen", "33.3", std::nullopt},
        {"Examen", "-5", std::nullopt},
        {"Examen", "", std::nullopt},
        {"Examen", "cuarenta", std::nullopt},
        {"Examen", "99999999999", std::nullopt},
        {"", "40", std::nullopt},
        {"   ", "40", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nombre) + " / " + c.porcentaje);
        EXPECT_EQ(leerRasgoTrimestre(QString::fromUtf8(c.nombre), QString::fromUtf8(c.porcentaje)),
                  c.entrada);
    }
    EXPECT_EQ(mensajeRasgoNuevoInvalido(),
              QStringLiteral("Ingresa un nombre y un porcentaje válido entre 1 y 100"));
    EXPECT_EQ(mensajeRasgoEditadoInvalido(), QStringLiteral("Ingresa datos válidos"));
}

TEST(TraitValidation, MatrixDialogsKeepTheNameAsTypedAndAcceptAnyWholeNumberFrom0) {
    const QString requerido = QStringLiteral("Requerido");
    const QString negativo = QStringLiteral("Debe ser mayor o igual a 0");
    struct Case {
        const char* nombre;
        const char* porcentaje;
        QString errorNombre;
        QString errorPorcentaje;
        int valor;
    };
    // A blank percentage is reported as required, while text that is no whole number shares the
    // message for negatives. The two inputs are judged independently: an empty name with "40"
    // reports the name but still delivers 40. Whenever the percentage has an error, its value is
    // 0.
    const Case cases[] = {
        {"Examen", "150", {}, {}, 150},      {"Examen  ", "0", {}, {}, 0},
        {"Examen", " 30 ", {}, {}, 30},      {"", "40", requerido, {}, 40},
        {"  ", "40", requerido, {}, 40},     {"Examen", "", {}, requerido, 0},
        {"Examen", "  ", {}, requerido, 0},  {"Examen", "-1", {}, negativo, 0},
        {"Examen", "33.3", {}, negativo, 0}, {"Examen", "abc", {}, negativo, 0},
        {"", "", requerido, requerido, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nombre) + " / " + c.porcentaje);
        const RasgoMatrizEntrada entrada =
            leerRasgoMatriz(QString::fromUtf8(c.nombre), QString::fromUtf8(c.porcentaje));
        EXPECT_EQ(entrada.errorNombre, c.errorNombre);
        EXPECT_EQ(entrada.errorPorcentaje, c.errorPorcentaje);
        EXPECT_EQ(entrada.valido(), c.errorNombre.isEmpty() && c.errorPorcentaje.isEmpty());
        // The name comes back exactly as typed, trailing spaces included, even when it was refused
        // as blank.
        EXPECT_EQ(entrada.nombre, QString::fromUtf8(c.nombre));
        EXPECT_EQ(entrada.porcentaje, c.valor);
    }
}

TEST(TraitValidation, ActivityNamesAreTrimmedAndMustNotBeBlank) {
    EXPECT_EQ(nombreActividad(QStringLiteral("  Tarea 1 ")), QStringLiteral("Tarea 1"));
    // Blank input must give no value at all; an optional holding an empty string would count as
    // true and fail here. A null QString is treated like a blank one.
    EXPECT_FALSE(nombreActividad(QStringLiteral(" \t ")));
    EXPECT_FALSE(nombreActividad(QString()));
}

} // namespace
} // namespace tavoru
