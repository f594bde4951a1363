#include "FormativeFieldStyle.h"

#include "FormativeFields.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(FormativeFieldStyle, EveryFieldHasItsRowAndAnyOtherTextTheGenericOne) {
    struct Case {
        QString campo;
        const char* corto;
        unsigned rgb;
        const char* icono;
    };
    const QStringList& campos = camposFormativos();
    const Case cases[] = {
        {campos.at(0), "Lenguajes", 0x7E1530, "translate"},
        {campos.at(1), "Saberes", 0x1976D2, "science"},
        {campos.at(2), "Ética", 0x388E3C, "public"},
        {campos.at(3), "Humano", 0x7B1FA2, "groups"},
        {campos.at(4), "Inglés", 0x00796B, "language"},
        {QStringLiteral("Artes"), "Campo", 0x607D8B, "menu_book"},
        {QStringLiteral("lenguajes"), "Campo", 0x607D8B, "menu_book"},
        {QString(), "Campo", 0x607D8B, "menu_book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.campo.toStdString());
        EXPECT_EQ(campoStyle(c.campo),
                  (CampoStyle{QString::fromUtf8(c.corto), c.rgb, QString::fromUtf8(c.icono)}));
        EXPECT_EQ(nombreCortoCampo(c.campo), QString::fromUtf8(c.corto));
        EXPECT_EQ(colorForCampo(c.campo), c.rgb);
        EXPECT_EQ(iconForCampo(c.campo), QString::fromUtf8(c.icono));
    }
}

} // namespace
} // namespace tavoru
