/*
 * Declares a page whose state is two values: m_mode says which request the form sends, and
 * _isLoading whether one is running. After construction they change only in _setMode and _setBusy,
 * which update the widgets with them. The widget pointers are set once while the form is built and
 * do not own their targets; Qt's parent chain does.
 */
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QSpacerItem;

namespace tavoru {

class AppScope;
class BusyButton;
class ElevatedCard;
class FormField;

// Sign-in, account creation and the password-recovery mail. The page never navigates: the session
// gate reacts to the backend's authentication events.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    enum class Mode { SignIn, SignUp, Recovery };

    explicit LoginPage(AppScope& scope, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    bool isBusy() const { return _isLoading; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _buildFormPanel();
    void _setMode(Mode mode);
    void _switchMode();
    void _setBusy(bool busy);
    void _submit();
    void _signIn();
    void _signUp();
    void _sendRecoveryMail();
    void _signInWithGoogle();
    void _showError(const QString& message);
    void _playEntrance();

    // A spacer in the card's layout with its two heights in pixels. The layout owns the spacer, so
    // the pointer must not outlive the card.
    struct Gap {
        QSpacerItem* spacer;
        int normal;
        int compact;
    };

    AppScope& m_scope;
    Mode m_mode = Mode::SignIn;
    bool _isLoading = false;
    bool m_entrancePlayed = false;
    std::vector<Gap> m_gaps;

    QWidget* m_hero = nullptr;
    QWidget* m_formPanel = nullptr;
    ElevatedCard* m_card = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    FormField* m_emailField = nullptr;
    FormField* m_passwordField = nullptr;
    QWidget* m_forgotRow = nullptr;
    BusyButton* m_mainButton = nullptr;
    QWidget* m_googleSection = nullptr;
    QPushButton* m_googleButton = nullptr;
    QLabel* m_switchLabel = nullptr;
    QPushButton* m_switchButton = nullptr;
};

} // namespace tavoru
