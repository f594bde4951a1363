#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace tavoru {

class FormField;

// "Renombrar Actividad": the evidence's name, tidied on saving. An empty name does nothing; one
// longer than the register prints shows its message under the field; the dialog closes only when
// `save` reports success.
class RenombrarEvidenciaDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<bool(const QString&)>;

    RenombrarEvidenciaDialog(const QString& nombre, Save save, QWidget* parent);

private:
    void _guardar();

    Save m_save;
    FormField* m_nombreField;
    QLineEdit* m_nombre;
};

} // namespace tavoru
