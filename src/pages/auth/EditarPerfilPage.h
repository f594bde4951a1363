#pragma once

#include "PerfilForm.h"
#include "PerfilMaestro.h"
#include "Scaffold.h"

#include <QDate>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tavoru {

class BusyIndicator;
class GeneroSelector;

// Edits the teacher's profile: shows the cached values at once, refreshes them from the backend,
// and saves to both (the cache alone when the backend cannot be reached).
class EditarPerfilPage : public Scaffold {
    Q_OBJECT
public:
    explicit EditarPerfilPage(AppScope& scope, QWidget* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool isSaving() const { return _isSaving; }

Q_SIGNALS:
    // Emitted with true after a save, just before the screen closes itself.
    void finished(bool saved);

private:
    QWidget* _buildForm();
    void _loadCurrentProfile();
    void _loadFromCache();
    void _applyBackendProfile(const PerfilMaestro& perfil);
    void _showProfile();
    void _seleccionarFecha();
    void _guardarCambios();
    void _setLoading(bool loading);
    void _setSaving(bool saving);

    bool _isLoading = true;
    bool _isSaving = false;
    QString _genero = QString(genero::kFemenino);
    std::optional<QDate> _fechaNacimiento;

    QStackedWidget* _stack = nullptr;
    QWidget* _busyView = nullptr;
    QWidget* _formView = nullptr;
    GeneroSelector* _generoSelector = nullptr;
    PerfilFields _fields;
    QPushButton* _saveButton = nullptr;
    QLabel* _saveIcon = nullptr;
    BusyIndicator* _saveBusy = nullptr;
    QLabel* _saveLabel = nullptr;
};

} // namespace tavoru
