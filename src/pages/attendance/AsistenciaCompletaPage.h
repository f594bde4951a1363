#pragma once

#include "Navigator.h"
#include "Scaffold.h"

#include <QDate>

namespace tavoru {

class AsistenciaTabView;

// The screen of the monthly attendance grid of one group, opened from the dashboard. It does not
// close over changes not saved without asking the teacher.
class AsistenciaCompletaPage : public Scaffold, public ClosingGuard {
    Q_OBJECT
public:
    AsistenciaCompletaPage(AppScope& scope, const QString& grupoId, const QString& nombreGrupo,
                           QWidget* parent = nullptr);
    // As above, with the day the grid takes as today.
    AsistenciaCompletaPage(AppScope& scope, const QString& grupoId, const QString& nombreGrupo, QDate today,
                           QWidget* parent = nullptr);

    bool canClose() override;
    AsistenciaTabView* tabView() const { return m_tabView; }

private:
    AsistenciaTabView* m_tabView;
};

} // namespace tavoru
