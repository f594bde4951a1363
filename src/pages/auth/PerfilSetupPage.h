#pragma once

#include "PerfilForm.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QPushButton;

namespace tavoru {

class AppScope;
class BusyButton;
class GeneroSelector;

// The profile a new account fills in once: creates the backend row, caches the profile, creates
// the demo school and hands control back to the session gate.
class PerfilSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit PerfilSetupPage(AppScope& scope, QWidget* parent = nullptr);

    bool isSaving() const { return _isSaving; }

private:
    QWidget* _buildGeneroButtons(QWidget* parent);
    QWidget* _buildEstadoField(QWidget* parent);
    void _seleccionarFecha();
    void _guardarPerfil();
    void _cancelarYSalir();
    void _setSaving(bool saving);
    void _showError(const QString& message);

    AppScope& m_scope;
    bool _isSaving = false;
    QString _genero = QString(genero::kFemenino);
    std::optional<QDate> _fechaNacimiento;

    GeneroSelector* m_generoSelector = nullptr;
    PerfilFields m_fields;
    QComboBox* m_estadoCombo = nullptr;
    BusyButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace tavoru
