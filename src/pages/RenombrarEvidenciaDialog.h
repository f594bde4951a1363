#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace tavoru {

// "Renombrar Actividad": the evidence's name, trimmed on saving. An empty name does nothing; the
// dialog closes only when `save` reports success.
class RenombrarEvidenciaDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<bool(const QString&)>;

    RenombrarEvidenciaDialog(const QString& nombre, Save save, QWidget* parent);

private:
    void _guardar();

    Save m_save;
    QLineEdit* m_nombre;
};

} // namespace tavoru
