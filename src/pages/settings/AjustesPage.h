#pragma once

#include "Scaffold.h"
#include "SnackBar.h"

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace tavoru {

class BusyOverlay;
class RespaldoLocalSection;
struct CleanupChoice;
class SettingsSection;
class SettingsTile;
class ToggleSwitch;

// "Ajustes": the operations on the whole installation (cloud copy, school-year calendar, automatic
// sync, the demo school, local storage, profile, Google account, error reports, colour theme).
// Long operations cover the page with a busy layer; the ones that replace local records end by
// restarting the application at the gate.
class AjustesPage : public Scaffold {
    Q_OBJECT
public:
    static constexpr int kRestartDelayMs = 800;

    explicit AjustesPage(AppScope& scope, QWidget* parent = nullptr);

    bool isBusy() const { return _isBusy; }
    bool isAutoSyncEnabled() const { return _autoSyncEnabled; }
    const QString& selectedState() const { return _selectedState; }
    bool isGoogleLinked() const { return _googleLinked; }

private:
    void _buildSections();
    SettingsTile* _addTile(SettingsSection* section, const QString& objectName, const QString& icon,
                           const QColor& color, const QString& title, const QString& subtitle,
                           QWidget* trailing = nullptr, bool clickable = true);

    void _handleUpload();
    void _handleDownload();
    // The repair: every local record is offered to the cloud again, which keeps its newer ones.
    void _handleResendEverything();
    void _showTrimesterSettingsDialog();
    void _onStateChosen(const QString& estado);
    void _onAutoSyncToggled(bool enabled);
    void _showClearCacheModal();
    void _runCleanup(const CleanupChoice& choice);
    void _finishCleanup(const CleanupChoice& choice);
    void _failCleanup(const QString& error);
    // The defaults once the stored preferences were reset: theme, automatic sync, state and its calendar.
    void _showDefaultPreferences();
    void _handleLoadDemoSchool();
    void _handleClearDemoSchool();
    void _openProfileEditor();
    void _linkGoogleAccount();
    void _handleSendErrorReport();
    void _loadPreferences();
    void _checkGoogleLink();
    void _showGoogleLink();
    void _showSnackBar(const QString& text, SnackKind kind = SnackKind::Neutral);
    void _setBusy(bool busy);
    void _reloadHolders();
    void _restartAtGate();
    // Reloads the schools and groups for the gate, logging a failure, then restarts there.
    void _reloadAndRestart(const char* after);
    // "La última copia subida a la nube es de…", for the confirmations of replacing operations.
    QString _lastUploadSentence();

    bool _autoSyncEnabled = true;
    bool _isBusy = false;
    bool _googleLinked = false;
    QString _selectedState;

    BusyOverlay* _overlay = nullptr;
    RespaldoLocalSection* _respaldo = nullptr;
    SettingsTile* _uploadTile = nullptr;
    SettingsTile* _downloadTile = nullptr;
    SettingsTile* _resendTile = nullptr;
    SettingsTile* _autoSyncTile = nullptr;
    ToggleSwitch* _autoSyncSwitch = nullptr;
    QComboBox* _stateCombo = nullptr;
    SettingsTile* _loadDemoTile = nullptr;
    SettingsTile* _clearDemoTile = nullptr;
    SettingsTile* _storageTile = nullptr;
    SettingsTile* _googleTile = nullptr;
    QLabel* _googleCheck = nullptr;
    QPushButton* _linkButton = nullptr;
    SettingsTile* _reportTile = nullptr;
};

} // namespace tavoru
