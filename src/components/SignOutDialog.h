#pragma once

#include <QDialog>

namespace tavoru {

class DialogService;

// What the teacher does with changes not yet in the cloud before signing out.
enum class SignOutChoice { Upload, SaveBackup, Discard, Cancel };

// "Cerrar sesión" with changes waiting to be pushed: upload them first, save a backup first, sign out
// without them, or stay. Closing the dialog any other way stays.
class SignOutDialog : public QDialog {
    Q_OBJECT
public:
    SignOutDialog(qint64 pending, QWidget* parent = nullptr);

    SignOutChoice choice() const { return m_choice; }

    // Shows the dialog through `dialogs`.
    static SignOutChoice ask(DialogService& dialogs, QWidget* parent, qint64 pending);

private:
    void choose(SignOutChoice choice);

    SignOutChoice m_choice = SignOutChoice::Cancel;
};

} // namespace tavoru
