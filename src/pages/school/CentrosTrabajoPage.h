#pragma once

#include "CentroTrabajo.h"
#include "Grupo.h"
#include "Scaffold.h"

#include <optional>

class QVBoxLayout;

namespace tavoru {

class EscuelaDetallePage;

// The school administration: the teacher's schools on the left; on the right a placeholder, the
// selected school's groups or the selected group's students.
class CentrosTrabajoPage : public Scaffold {
    Q_OBJECT
public:
    explicit CentrosTrabajoPage(AppScope& scope, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _onCentroSelected(const CentroTrabajo& centro);
    void _onGrupoSelected(const Grupo& grupo);
    void _onBackToGrupos();
    QWidget* _buildRightPanel();
    void _showRightPanel();
    void _rebuildList();
    QWidget* _buildCentroRow(const CentroTrabajo& centro, bool selected);
    void _onCentrosChanged();

    // The selected school by identifier; the record is refreshed from the holder's list, so an
    // edit shows at once.
    std::optional<CentroTrabajo> m_selectedCentro;
    std::optional<Grupo> m_selectedGrupo;
    QVBoxLayout* m_listLayout;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rightLayout;
    QWidget* m_rightPanel = nullptr;
    EscuelaDetallePage* m_escuelaPage = nullptr;
    // What the right panel shows now ("", "escuela:<id>", "grupo:<id>").
    QString m_rightKey;
    bool m_hasRightPanel = false;
};

} // namespace tavoru
