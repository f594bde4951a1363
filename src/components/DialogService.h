#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace tavoru {

// Every modal question a screen asks goes through here, so tests can answer them.
class DialogService {
public:
    virtual ~DialogService() = default;

    // A confirmation with "Cancelar" and a red action; true when the action was chosen. The dialog
    // is closed when this returns, before the caller acts.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text,
                         const QString& actionText);
    // A Spanish (Mexico) date picker limited to [first, last]; none when cancelled.
    virtual std::optional<QDate> pickDate(QWidget* parent, const QDate& initial, const QDate& first,
                                          const QDate& last);
    // Shows `form` in a window-modal dialog holding a 500 × 600 area and returns at once; the form
    // closes the dialog itself (its parent) after saving.
    virtual QDialog* openForm(QWidget* parent, QWidget* form);
};

} // namespace tavoru
