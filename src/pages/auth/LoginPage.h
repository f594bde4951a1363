#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QAction;
class QPushButton;
class QSpacerItem;

namespace tavoru {

class AppScope;
class BusyIndicator;
class ElevatedCard;
class FormField;

// Sign-in, account creation and the password-recovery mail. The page never navigates: the session
// gate reacts to the backend's authentication events.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    enum class Mode { SignIn, SignUp, Recovery };

    explicit LoginPage(AppScope& scope, QWidget* parent = nullptr);

    Mode mode() const { return _mode; }
    bool isBusy() const { return _isLoading; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _buildFormPanel();
    void _setMode(Mode mode);
    void _switchMode();
    void _setBusy(bool busy);
    void _togglePasswordVisibility();
    void _submit();
    void _signIn();
    void _signUp();
    void _sendRecoveryMail();
    void _signInWithGoogle();
    void _showError(const QString& message);
    void _playEntrance();

    struct Gap {
        QSpacerItem* spacer;
        int normal;
        int compact;
    };

    AppScope& _scope;
    Mode _mode = Mode::SignIn;
    bool _isLoading = false;
    bool _obscurePassword = true;
    bool _entrancePlayed = false;
    std::vector<Gap> _gaps;

    QWidget* _hero = nullptr;
    QWidget* _formPanel = nullptr;
    ElevatedCard* _card = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    FormField* _emailField = nullptr;
    FormField* _passwordField = nullptr;
    QAction* _eyeAction = nullptr;
    QWidget* _forgotRow = nullptr;
    QPushButton* _mainButton = nullptr;
    BusyIndicator* _mainBusy = nullptr;
    QWidget* _googleSection = nullptr;
    QPushButton* _googleButton = nullptr;
    QLabel* _switchLabel = nullptr;
    QPushButton* _switchButton = nullptr;
};

} // namespace tavoru
