#pragma once

#include "RestorePointService.h"
#include "SettingsSection.h"

#include <QList>

class QPushButton;
class QVBoxLayout;

namespace tavoru {

class AppScope;

// The settings' "Respaldo local": saving a backup file of everything on this computer, restoring one,
// and the automatic restore points, each with "Restaurar". Restoring replaces every local record, so
// it asks first, naming what the file holds, and the page then restarts at the gate.
class RespaldoLocalSection : public SettingsSection {
    Q_OBJECT
public:
    explicit RespaldoLocalSection(AppScope& scope, QWidget* parent = nullptr);

    // Disables the actions while the page runs an operation.
    void setBusy(bool busy);
    // Reads the list of restore points again (after another operation wrote one).
    void reloadRestorePoints();

Q_SIGNALS:
    // An operation of this section started (true) or failed (false); the page shows its overlay.
    void busyRequested(bool busy);
    // The store was replaced: the page restarts at the gate, staying busy.
    void restartRequested();

private:
    QWidget* _makePointRow(const RestorePoint& point);
    void _saveBackup();
    void _restoreBackupFile();
    void _restorePoint(const RestorePoint& point);
    // Reads the file, asks naming what it holds ("<what> del <date><note> tiene …"), and replaces the
    // store after a restore point.
    void _restoreFrom(const QString& filePath, const QString& title, const QString& what,
                      const QString& note = {});
    void _restoreFailed(const QString& reason);

    AppScope& m_scope;
    SettingsTile* m_saveTile;
    SettingsTile* m_restoreTile;
    QVBoxLayout* m_pointsList;
    QList<QPushButton*> m_pointButtons;
    bool m_busy = false;
};

} // namespace tavoru
