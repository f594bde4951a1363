#pragma once

#include "RasgoEvaluacion.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavoru {

class AppScope;
class FormField;

// "Nueva Actividad / Evidencia": a name, the trait to weigh it under (the field's traits, the first
// preselected) and the activity's date. The date starts as `ahora`, time of day included; a day
// picked from the calendar replaces it. The name is tidied: an empty one does nothing, one longer
// than the register prints shows its message under the field; the dialog closes only when `save`
// reports success.
class NuevaEvidenciaDialog : public QDialog {
    Q_OBJECT
public:
    struct Entrada {
        QString nombre;
        QString rasgoId;
        QDateTime fecha;
    };
    using Save = std::function<bool(const Entrada&)>;

    NuevaEvidenciaDialog(AppScope& scope, const QList<RasgoEvaluacion>& rasgos, Save save, QWidget* parent,
                         QDateTime ahora = QDateTime::currentDateTime());

private:
    void _pickDate();
    void _crear();

    AppScope& m_scope;
    Save m_save;
    QDateTime m_fecha;
    FormField* m_nombreField;
    QLineEdit* m_nombre;
    QComboBox* m_rasgo;
    QPushButton* m_fechaButton;
};

} // namespace tavoru
