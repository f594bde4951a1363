/*
 * Provides the styles and widgets from which a list of formative fields is put together, plus a
 * helper that loads grades again. makeCamposColumn asks its callback for one section per field;
 * such a section can start with makeCampoCard, get a header button from makeCampoAction and be
 * filled through addCampoRow. The parts share the field's colour, looked up by the field's name,
 * and the card's layouts, handed round in CampoCard.
 */
#include "CampoSection.h"

#include "AppScope.h"
#include "CalificacionProvider.h"
#include "EvidenciaProvider.h"
#include "FormativeFieldStyle.h"
#include "FormativeFields.h"
#include "Icons.h"
#include "RecordForm.h"
#include "Widgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

QString cssRgba(const QColor& color, int alpha) {
    // Qt style sheets read a plain alpha number on the 0 to 255 scale: 0x2E7D32 with alpha 31
    // gives "rgba(46, 125, 50, 31)", about 12 percent opaque.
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

CampoCard makeCampoCard(const QString& campo) {
    // A QColor made from a QRgb ignores the alpha part, so the field's colour is opaque here
    // whatever the looked-up number holds in its top byte.
    const QColor color(QRgb(colorForCampo(campo)));
    QFrame* card = makeCard();
    card->setObjectName(QStringLiteral("campoCard"));
    card->setProperty("campo", campo);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);

    auto* header = new QFrame(card);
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
    column->addWidget(header);
    // The header and both layouts belong to the card, so these pointers are good only while the
    // card lives. The card itself has no parent yet; the caller has to place it.
    return {card, header, row, column};
}

QPushButton* makeCampoAction(const CampoCard& card, const QString& campo, const QString& text,
                             const QString& objectName) {
    const QColor color(QRgb(colorForCampo(campo)));
    auto* action = new QPushButton(materialIcon(QStringLiteral("add"), Qt::white, 18), text, card.header);
    action->setObjectName(objectName);
    action->setCursor(Qt::PointingHandCursor);
    action->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                         "border-radius: 16px; padding: 6px 14px; font-weight: bold; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(color.name(), color.darker(115).name()));
    card.headerRow->addWidget(action);
    return action;
}

// The function does not count rows: the caller must pass true for `first` once, on the first row,
// or the rules between the rows come out wrong.
void addCampoRow(const CampoCard& card, QWidget* row, bool first) {
    if (!first) {
        auto* rule = new QVBoxLayout;
        rule->setContentsMargins(16, 0, 16, 0);
        rule->addWidget(makeDivider(card.card));
        card.column->addLayout(rule);
    }
    card.column->addWidget(row);
}

QWidget* makeCamposColumn(const QString& objectName,
                          const std::function<QWidget*(const QString& campo)>& section) {
    auto* body = new QWidget;
    body->setObjectName(objectName);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 16, 0, 24);
    column->setSpacing(16);
    for (const QString& campo : camposFormativos())
        column->addWidget(section(campo));
    // The stretch takes the spare height, so that short sections stay at the top and are not
    // pulled apart.
    column->addStretch(1);
    return body;
}

bool recargarCalificaciones(AppScope& scope) {
    QStringList ids;
    for (const Evidencia& evidencia : scope.get<EvidenciaProvider>().evidencias())
        ids.append(evidencia.id());
    // Having nothing to load counts as success. The grade holder is not called then and keeps what
    // it had.
    if (ids.isEmpty())
        return true;
    return runReported(scope, QStringLiteral("No se pudieron cargar las calificaciones."),
                       [&] { scope.get<CalificacionProvider>().loadCalificaciones(ids); });
}

} // namespace tavoru
