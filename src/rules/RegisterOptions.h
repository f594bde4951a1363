#pragma once

#include <QString>
#include <QStringView>

namespace tavoru {

// The register's file format.
enum class ExportFormat { excel, pdf, word };

// "excel" / "pdf" / "word".
QString exportFormatName(ExportFormat formato);
// Any text other than "pdf" or "word" is excel.
ExportFormat exportFormatFromName(QStringView name);
// "xlsx" / "pdf" / "docx", without the dot.
QString fileExtension(ExportFormat formato);

// The detail level chosen for the field sheets.
enum class NivelDetalle { detallado, resumido, compacto };

// "detallado" / "resumido" / "compacto".
QString nivelDetalleName(NivelDetalle nivel);
// Any text other than "resumido" or "compacto" is detallado.
NivelDetalle nivelDetalleFromName(QStringView name);
// "Detallado (por actividad)", "Resumido (por rasgo)", "Compacto (solo promedio)".
QString nivelDetalleLabel(NivelDetalle nivel);

// The layout the field sheets are written in: compacto wins, then the resumido flag or level.
NivelDetalle resolveDetailMode(NivelDetalle nivel, bool resumido);

// "PRIMER", "SEGUNDO" or "TERCER"; a trimester outside 1–3 is clamped.
QString trimestreOrdinal(int trimestre);

} // namespace tavoru
