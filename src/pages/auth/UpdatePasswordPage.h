#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QPushButton;

namespace tavoru {

class AppScope;
class BusyIndicator;
class FormField;

// The new password at the end of a recovery. `onFinished` runs once the recovery is over, whether
// the password was changed or the teacher cancelled (and was signed out).
class UpdatePasswordPage : public QWidget {
    Q_OBJECT
public:
    UpdatePasswordPage(AppScope& scope, std::function<void()> onFinished, QWidget* parent = nullptr);

    bool isBusy() const { return _isLoading; }

private:
    void _updatePassword();
    void _cancel();
    void _setBusy(bool busy);
    void _togglePasswordVisibility();

    AppScope& _scope;
    std::function<void()> _onFinished;
    bool _isLoading = false;
    bool _obscurePassword = true;

    FormField* _passwordField = nullptr;
    QAction* _eyeAction = nullptr;
    QPushButton* _updateButton = nullptr;
    BusyIndicator* _updateBusy = nullptr;
    QPushButton* _cancelButton = nullptr;
};

} // namespace tavoru
