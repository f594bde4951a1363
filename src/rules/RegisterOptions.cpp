#include "RegisterOptions.h"

namespace tavoru {

QString exportFormatName(ExportFormat formato) {
    switch (formato) {
    case ExportFormat::pdf:
        return QStringLiteral("pdf");
    case ExportFormat::word:
        return QStringLiteral("word");
    case ExportFormat::excel:
        break;
    }
    return QStringLiteral("excel");
}

ExportFormat exportFormatFromName(QStringView name) {
    if (name == u"pdf")
        return ExportFormat::pdf;
    if (name == u"word")
        return ExportFormat::word;
    return ExportFormat::excel;
}

QString fileExtension(ExportFormat formato) {
    switch (formato) {
    case ExportFormat::pdf:
        return QStringLiteral("pdf");
    case ExportFormat::word:
        return QStringLiteral("docx");
    case ExportFormat::excel:
        break;
    }
    return QStringLiteral("xlsx");
}

QString nivelDetalleName(NivelDetalle nivel) {
    switch (nivel) {
    case NivelDetalle::resumido:
        return QStringLiteral("resumido");
    case NivelDetalle::compacto:
        return QStringLiteral("compacto");
    case NivelDetalle::detallado:
        break;
    }
    return QStringLiteral("detallado");
}

NivelDetalle nivelDetalleFromName(QStringView name) {
    if (name == u"resumido")
        return NivelDetalle::resumido;
    if (name == u"compacto")
        return NivelDetalle::compacto;
    return NivelDetalle::detallado;
}

QString nivelDetalleLabel(NivelDetalle nivel) {
    switch (nivel) {
    case NivelDetalle::resumido:
        return QStringLiteral("Resumido (por rasgo)");
    case NivelDetalle::compacto:
        return QStringLiteral("Compacto (solo promedio)");
    case NivelDetalle::detallado:
        break;
    }
    return QStringLiteral("Detallado (por actividad)");
}

NivelDetalle resolveDetailMode(NivelDetalle nivel, bool resumido) {
    if (nivel == NivelDetalle::compacto)
        return NivelDetalle::compacto;
    if (resumido || nivel == NivelDetalle::resumido)
        return NivelDetalle::resumido;
    return NivelDetalle::detallado;
}

QString trimestreOrdinal(int trimestre) {
    if (trimestre <= 1)
        return QStringLiteral("PRIMER");
    if (trimestre == 2)
        return QStringLiteral("SEGUNDO");
    return QStringLiteral("TERCER");
}

} // namespace tavoru
