#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class QDialog;
class QUrl;
class QWidget;

namespace tavoru {

// The colour of a confirmation's action: red for what deletes, orange for what overwrites.
enum class ConfirmTone { Danger, Warning };

// What to do with changes typed but not saved when the teacher leaves them.
enum class UnsavedChoice { Guardar, Descartar, Cancelar };

// Every modal question a screen asks, and every hand-over to another application, goes through
// here, so tests can answer them.
class DialogService {
public:
    virtual ~DialogService() = default;

    // A confirmation with "Cancelar" and an action in the tone's colour; true when the action was
    // chosen. The dialog is closed when this returns, before the caller acts.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text,
                         const QString& actionText, ConfirmTone tone = ConfirmTone::Danger);
    // A Spanish (Mexico) date picker limited to [first, last]; none when cancelled.
    virtual std::optional<QDate> pickDate(QWidget* parent, const QDate& initial, const QDate& first,
                                          const QDate& last);
    // A Spanish (Mexico) range picker limited to [first, last]: the teacher clicks a first and a last
    // day, shown in the theme's primary colour. Starts at `initial`, or today to 30 days later
    // without one; none when cancelled.
    virtual std::optional<std::pair<QDate, QDate>>
    pickDateRange(QWidget* parent, const std::optional<std::pair<QDate, QDate>>& initial, const QDate& first,
                  const QDate& last);
    // The file pickers are the toolkit's own dialogs, labelled in Mexican Spanish ("Nombre del
    // archivo", "Buscar en", …) whatever the desktop's dialogs would say.
    // A folder picker starting at `initial`; none when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& initial);
    // A save-file dialog proposing `suggestedPath`, asking (through confirm()) before replacing a
    // file; none when cancelled. `filter` as in QFileDialog ("Respaldo (*.json)").
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title,
                                                  const QString& suggestedPath, const QString& filter);
    // An open-file dialog starting in `folder`; none when cancelled.
    virtual std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title,
                                                  const QString& folder, const QString& filter);
    // Shows `form` in a window-modal dialog holding a 500 × 600 area and returns at once; the form
    // closes the dialog itself (its parent) after saving.
    virtual QDialog* openForm(QWidget* parent, QWidget* form);
    // Shows a screen's own modal dialog and returns once it is closed: QDialog::Accepted or
    // QDialog::Rejected.
    virtual int runModal(QDialog& dialog);
    // "Hay cambios sin guardar" with "Guardar", "Descartar" and "Cancelar"; closing the dialog
    // any other way cancels.
    virtual UnsavedChoice askUnsavedChanges(QWidget* parent);
    // Hands an http(s) link to the system's URL handler; false when it is not such a link or the
    // system could not open it.
    virtual bool openExternalUrl(const QUrl& url);
    // Shows the local folder `path` in the system's file manager; false when the system could not.
    virtual bool openFolder(const QString& path);
};

} // namespace tavoru
