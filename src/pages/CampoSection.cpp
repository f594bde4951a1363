#include "CampoSection.h"

#include "AppScope.h"
#include "CalificacionProvider.h"
#include "EvidenciaProvider.h"
#include "FormativeFieldStyle.h"
#include "RecordForm.h"
#include "Widgets.h"

#include <QFrame>
#include <QHBoxLayout>

namespace tavoru {

QString cssRgba(const QColor& color, int alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha);
}

QString chipStyle(const QColor& color, const QString& selector) {
    return QStringLiteral("%1 { color: %2; background: %3; border: none; border-radius: 12px; "
                          "padding: 4px 12px; font-weight: bold; }")
        .arg(selector, color.name(), cssRgba(color, 31));
}

QColor colorForBand(GradeBand band) {
    switch (band) {
    case GradeBand::High:
        return QColor(0x2E7D32);
    case GradeBand::Medium:
        return QColor(0xEF6C00);
    case GradeBand::Low:
        return QColor(0xC62828);
    case GradeBand::Missing:
        break;
    }
    return QColor(0x757575);
}

CampoHeader makeCampoHeader(const QString& campo, QWidget* parent) {
    const QColor color(QRgb(colorForCampo(campo)));
    auto* header = new QFrame(parent);
    header->setObjectName(QStringLiteral("campoHeader"));
    header->setStyleSheet(
        QStringLiteral("#campoHeader { background: %1; border: none; border-top-left-radius: "
                       "8px; border-top-right-radius: 8px; }")
            .arg(cssRgba(color, 26)));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(makeCircleBadge(iconForCampo(campo), color, Qt::white, 32, 20, header));
    auto* nombre = new ElidedLabel(campo, header);
    nombre->setObjectName(QStringLiteral("campoNombre"));
    nombre->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(color.name()));
    row->addWidget(nombre, 1);
    return {header, row};
}

bool recargarCalificaciones(AppScope& scope) {
    QStringList ids;
    for (const Evidencia& evidencia : scope.get<EvidenciaProvider>().evidencias())
        ids.append(evidencia.id());
    if (ids.isEmpty())
        return true;
    return runReported(scope, QStringLiteral("No se pudieron cargar las calificaciones."),
                       [&] { scope.get<CalificacionProvider>().loadCalificaciones(ids); });
}

} // namespace tavoru
