#include "RegisterOptions.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(RegisterOptions, FormatNamesAndExtensions) {
    struct Case {
        QString name;
        ExportFormat formato;
        QString extension;
    };
    const Case cases[] = {
        {QStringLiteral("excel"), ExportFormat::excel, QStringLiteral("xlsx")},
        {QStringLiteral("pdf"), ExportFormat::pdf, QStringLiteral("pdf")},
        {QStringLiteral("word"), ExportFormat::word, QStringLiteral("docx")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exportFormatFromName(c.name), c.formato);
        EXPECT_EQ(exportFormatName(c.formato), c.name);
        EXPECT_EQ(fileExtension(c.formato), c.extension);
    }
    for (const char16_t* other : {u"", u"PDF", u"docx", u"csv"})
        EXPECT_EQ(exportFormatFromName(other), ExportFormat::excel);
}

TEST(RegisterOptions, DetailLevelsAndTheResolvedMode) {
    using N = NivelDetalle;
    EXPECT_EQ(nivelDetalleLabel(N::detallado), QStringLiteral("Detallado (por actividad)"));
    EXPECT_EQ(nivelDetalleLabel(N::resumido), QStringLiteral("Resumido (por rasgo)"));
    EXPECT_EQ(nivelDetalleLabel(N::compacto), QStringLiteral("Compacto (solo promedio)"));
    for (const N nivel : {N::detallado, N::resumido, N::compacto})
        EXPECT_EQ(nivelDetalleFromName(nivelDetalleName(nivel)), nivel);
    EXPECT_EQ(nivelDetalleFromName(u"otro"), N::detallado);

    struct Case {
        N nivel;
        bool resumido;
        N mode;
    };
    const Case cases[] = {
        {N::detallado, false, N::detallado}, {N::detallado, true, N::resumido},
        {N::resumido, false, N::resumido},   {N::compacto, true, N::compacto},
        {N::compacto, false, N::compacto},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveDetailMode(c.nivel, c.resumido), c.mode);
}

TEST(RegisterOptions, TrimesterOrdinalsAreClamped) {
    const std::pair<int, const char*> cases[] = {
        {-1, "PRIMER"}, {1, "PRIMER"}, {2, "SEGUNDO"}, {3, "TERCER"}, {7, "TERCER"}};
    for (const auto& [trimestre, expected] : cases)
        EXPECT_EQ(trimestreOrdinal(trimestre), QString::fromUtf8(expected));
}

} // namespace
} // namespace tavoru
