#pragma once

#include "RasgoEvaluacion.h"

#include <QWidget>

class QVBoxLayout;

namespace tavoru {

class AppScope;

// The group's "Rasgos a Evaluar" tab: the traits of each formative field with their percentages,
// the running sum against 100 and the dialogs that add, edit and remove traits.
class RasgosEvaluarTab : public QWidget {
    Q_OBJECT
public:
    RasgosEvaluarTab(AppScope& scope, QString grupoId, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _loadRasgos();
    void _rebuild();
    QWidget* _buildCampoSection(const QString& campo);
    QWidget* _buildRasgoRow(const RasgoEvaluacion& rasgo, const QString& campo);
    QList<RasgoEvaluacion> _rasgosDe(const QString& campo) const;
    void _showAddDialog(const QString& campo);
    void _showEditDialog(const RasgoEvaluacion& rasgo);
    void _confirmDelete(const RasgoEvaluacion& rasgo);

    AppScope& m_scope;
    const QString m_grupoId;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    // Until this tab's own load, the holder may still hold another group's traits.
    bool m_loaded = false;
};

} // namespace tavoru
