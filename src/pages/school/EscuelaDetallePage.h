#pragma once

#include "CentroTrabajo.h"
#include "Grupo.h"

#include <QFrame>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tavoru {

class AppScope;
class ElidedLabel;

// The right panel of the school administration for one school: its active groups, and the way to
// edit or delete the school.
class EscuelaDetallePage : public QFrame {
    Q_OBJECT
public:
    EscuelaDetallePage(AppScope& scope, CentroTrabajo centro,
                       std::function<void(const Grupo&)> onGrupoSelected, std::function<void()> onDeleted,
                       QWidget* parent = nullptr);

    const CentroTrabajo& centro() const { return m_centro; }
    // Shows `centro`'s current data; another school's groups are loaded anew.
    void setCentro(const CentroTrabajo& centro);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _scheduleLoad();
    void _rebuildGrupos();
    QWidget* _buildGrupoCard(const Grupo& grupo);
    void _openGrupoForm(const std::optional<Grupo>& grupo);
    void _confirmDeleteGrupo(const Grupo& grupo);
    void _confirmDeleteCentro();

    AppScope& m_scope;
    CentroTrabajo m_centro;
    std::function<void(const Grupo&)> m_onGrupoSelected;
    std::function<void()> m_onDeleted;
    ElidedLabel* m_title;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_body = nullptr;
    QList<Grupo> m_shown;
    // The school whose groups this page has asked for; until then the group holder may still hold
    // the previous school's groups.
    QString m_loadedFor;
};

} // namespace tavoru
