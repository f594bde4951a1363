#pragma once

#include <QWidget>

#include <memory>

namespace tavoru {

class AppScope;
class DialogService;
class Navigator;
class SnackBar;
struct Services;

// The root of one application tree: the navigation stack, the transient messages and the scope
// that screens share. Applies the current theme to the whole application and re-applies it at
// once when the teacher picks another, with a short cross-fade.
class AppShell : public QWidget {
    Q_OBJECT
public:
    AppShell(Services& services, std::shared_ptr<DialogService> dialogs, QWidget* parent = nullptr);
    ~AppShell() override;

    AppScope& scope() const { return *m_scope; }
    Navigator& navigator() const { return *m_navigator; }
    SnackBar& snackBar() const { return *m_snackBar; }

    // Roboto with the colour emoji font behind it, for the whole application.
    static void applyApplicationFont();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme(bool animated);

    Navigator* m_navigator;
    SnackBar* m_snackBar;
    AppScope* m_scope;
};

} // namespace tavoru
