#pragma once

#include "SettingsRules.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavoru {

class DialogService;

// "Gestión de Almacenamiento Local": what to clear from this computer. "Borrar Seleccionados" turns
// red while the local databases are ticked and closes the dialog only when something is ticked.
class LimpiezaAlmacenamientoDialog : public QDialog {
    Q_OBJECT
public:
    // `lastUpload` is the sentence saying when the cloud copy was last refreshed, shown when the
    // local databases are ticked.
    LimpiezaAlmacenamientoDialog(const QString& lastUpload, QWidget* parent = nullptr);

    CleanupChoice choice() const;

    // Shows the dialog through `dialogs`; the ticked boxes, or none when cancelled.
    static std::optional<CleanupChoice> ask(DialogService& dialogs, QWidget* parent,
                                            const QString& lastUpload);

private:
    QCheckBox* addOption(const QString& objectName, const QString& title, const QString& subtitle,
                         const QColor& titleColor, bool checked);
    void applyChoice();

    QVBoxLayout* m_options;
    QCheckBox* m_videoCache;
    QCheckBox* m_appPreferences;
    QCheckBox* m_localDatabases;
    QLabel* m_databaseNote;
    QPushButton* m_borrar;
};

} // namespace tavoru
