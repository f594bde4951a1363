#include "FormativeFieldStyle.h"

#include "FormativeFields.h"

#include <array>

namespace tavoru {

CampoStyle campoStyle(const QString& campoFormativo) {
    // In the order of camposFormativos().
    static const std::array<CampoStyle, 5> styles = {{
        {QStringLiteral("Lenguajes"), 0x7E1530, QStringLiteral("translate")},
        {QStringLiteral("Saberes"), 0x1976D2, QStringLiteral("science")},
        {QStringLiteral("Ética"), 0x388E3C, QStringLiteral("public")},
        {QStringLiteral("Humano"), 0x7B1FA2, QStringLiteral("groups")},
        {QStringLiteral("Inglés"), 0x00796B, QStringLiteral("language")},
    }};
    const qsizetype index = camposFormativos().indexOf(campoFormativo);
    if (index < 0)
        return {QStringLiteral("Campo"), 0x607D8B, QStringLiteral("menu_book")};
    return styles.at(size_t(index));
}

QString nombreCortoCampo(const QString& campoFormativo) {
    return campoStyle(campoFormativo).nombreCorto;
}

unsigned colorForCampo(const QString& campoFormativo) {
    return campoStyle(campoFormativo).rgb;
}

QString iconForCampo(const QString& campoFormativo) {
    return campoStyle(campoFormativo).icono;
}

} // namespace tavoru
