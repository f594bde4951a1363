#include "AsistenciaCompletaPage.h"

#include "AsistenciaTabView.h"
#include "Icons.h"
#include "StudentRecordPage.h"
#include "TopBar.h"
#include "Widgets.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QToolButton>

namespace tavoru {

AsistenciaCompletaPage::AsistenciaCompletaPage(AppScope& scope, const QString& grupoId,
                                               const QString& nombreGrupo, QWidget* parent)
    : AsistenciaCompletaPage(scope, grupoId, nombreGrupo, QDate::currentDate(), parent) {}

AsistenciaCompletaPage::AsistenciaCompletaPage(AppScope& scope, const QString& grupoId,
                                               const QString& nombreGrupo, QDate today, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Pase de Lista: ") + nombreGrupo, Leading::Back, parent)
    , m_tabView(new AsistenciaTabView(scope, grupoId, today, this)) {
    setObjectName(QStringLiteral("asistenciaCompletaPage"));
    setRole(this, StyleRole::WhitePage);
    // A white bar with dark text over the white screen, set apart by a thin shadow.
    TopBar* bar = topBar();
    setRole(bar, StyleRole::WhiteBar);
    bar->titleLabel()->setStyleSheet(
        QStringLiteral("color: #212121; font-size: 16px; font-weight: bold; background: transparent;"));
    if (auto* back = bar->findChild<QToolButton*>(QStringLiteral("backButton")))
        back->setIcon(materialIcon(QStringLiteral("arrow_back"), QColor(0x2196F3), 24));
    auto* shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 40));
    bar->setGraphicsEffect(shadow);
    setBody(m_tabView);
    connect(m_tabView, &AsistenciaTabView::fichaRequested, this,
            [this, grupoId, nombreGrupo](const QString& alumnoId) {
                StudentRecordPage::open(this->scope(), grupoId, nombreGrupo, alumnoId);
            });
}

bool AsistenciaCompletaPage::canClose() {
    return m_tabView->settlePendingChanges();
}

} // namespace tavoru
