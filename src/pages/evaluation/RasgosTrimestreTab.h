#pragma once

#include "RasgoEvaluacion.h"

#include <QWidget>

namespace tavoru {

class AppScope;
class RebuiltBody;

// The trimester page's "Rasgos a Evaluar" tab: each formative field's traits with their weights and
// sum, and the dialogs that add, edit and delete them. It draws from the traits holder the page has
// loaded and redraws (once per event-loop turn) whenever it changes, keeping the scroll position.
class RasgosTrimestreTab : public QWidget {
    Q_OBJECT
public:
    RasgosTrimestreTab(AppScope& scope, QString grupoId, QWidget* parent = nullptr);

private:
    QWidget* _buildBody();
    QWidget* _buildCampoSection(const QString& campo, const QList<RasgoEvaluacion>& rasgos);
    QWidget* _buildRasgoRow(const RasgoEvaluacion& rasgo);
    void _showAddRasgoDialog(const QString& campo);
    void _showEditRasgoDialog(const RasgoEvaluacion& rasgo);
    void _confirmDeleteRasgo(const RasgoEvaluacion& rasgo);

    AppScope& m_scope;
    const QString m_grupoId;
    RebuiltBody* m_body;
};

} // namespace tavoru
