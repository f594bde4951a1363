#pragma once

#include "Alumno.h"
#include "Evidencia.h"
#include "RasgoEvaluacion.h"

#include <QSet>
#include <QWidget>

namespace tavoru {

class AppScope;
class RebuiltBody;

// The trimester page's "Registro de Evidencias / Actividades" tab: one section per formative field
// with its evidences, each expandable to the group's students and their grades. It draws from the
// holders the page has loaded and redraws (once per event-loop turn) whenever one of them changes,
// keeping the expanded evidences and the scroll position.
class EvidenciasTab : public QWidget {
    Q_OBJECT
public:
    EvidenciasTab(AppScope& scope, QString grupoId, int trimestre, QWidget* parent = nullptr);

Q_SIGNALS:
    // The "Sin Rasgos de Evaluación" notice's "Configurar Rasgos": the page shows the traits tab.
    void configurarRasgosRequested();
    // A student's name under an evidence was clicked: the page opens that student's record.
    void fichaRequested(const QString& alumnoId);

private:
    QWidget* _buildBody();
    QWidget* _buildCampoSection(const QString& campo, const QList<RasgoEvaluacion>& rasgos);
    QWidget* _buildEvidenciaRow(const Evidencia& evidencia, const RasgoEvaluacion& rasgo,
                                const QList<RasgoEvaluacion>& rasgosCampo);
    QWidget* _buildAlumnosList(const Evidencia& evidencia);
    QList<RasgoEvaluacion> _rasgos() const;
    QList<Alumno> _alumnos() const;
    void _setExpanded(const QString& evidenciaId, bool expanded);

    void _showAddEvidenciaDialog(const QString& campo);
    void _showEditEvidenciaDialog(const Evidencia& evidencia);
    void _confirmDeleteEvidencia(const Evidencia& evidencia);
    void _moverEvidencia(const Evidencia& evidencia, const RasgoEvaluacion& rasgo);
    void _showGradeInput(const Alumno& alumno, const Evidencia& evidencia);
    void _saveGrade(const QString& alumnoId, const QString& evidenciaId, double valor);

    AppScope& m_scope;
    const QString m_grupoId;
    const int m_trimestre;
    RebuiltBody* m_body;
    QSet<QString> m_expanded;
};

} // namespace tavoru
