#pragma once

#include <QString>

namespace tavoru {

// How the trimester screens present one formative field: a short name for chips, a colour that marks
// the field wherever it appears and a Material icon name.
struct CampoStyle {
    QString nombreCorto;
    unsigned rgb = 0; // 0xRRGGBB
    QString icono;

    bool operator==(const CampoStyle&) const = default;
};

// The row of `campoFormativo`; any text that is not one of camposFormativos() gets the generic
// "Campo" row, so a trait with a mistyped field still draws.
CampoStyle campoStyle(const QString& campoFormativo);

QString nombreCortoCampo(const QString& campoFormativo);
unsigned colorForCampo(const QString& campoFormativo);
QString iconForCampo(const QString& campoFormativo);

} // namespace tavoru
