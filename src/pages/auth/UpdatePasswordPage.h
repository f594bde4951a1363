#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace tavoru {

class AppScope;
class BusyButton;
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

    AppScope& m_scope;
    std::function<void()> m_onFinished;
    bool _isLoading = false;

    FormField* m_passwordField = nullptr;
    BusyButton* m_updateButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace tavoru
