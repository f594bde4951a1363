#pragma once

#include "CentroTrabajo.h"
#include "Grupo.h"
#include "Scaffold.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QTimer;
class QVBoxLayout;

namespace tavoru {

enum class Route;

// The main screen of a signed-in teacher: which school and group are shown, their students and
// month of attendance in the state holders, the trimester ranges of the school's calendar, the
// greeting, and the automatic cloud upload.
class DashboardPage : public Scaffold {
    Q_OBJECT
public:
    static constexpr int kAutoSyncIntervalMs = 600 * 1000;

    // `clock` gives the present moment (the selected day, today's tile); tests fix it.
    explicit DashboardPage(AppScope& scope, QWidget* parent = nullptr,
                           std::function<QDateTime()> clock = &QDateTime::currentDateTime);
    ~DashboardPage() override;

    bool isLoading() const { return _isLoading; }
    const std::optional<CentroTrabajo>& selectedEscuela() const { return _selectedEscuela; }
    const std::optional<Grupo>& selectedGrupo() const { return _selectedGrupo; }
    const QList<std::pair<QDate, QDate>>& trimesterRanges() const { return _trimesterRanges; }
    QDateTime selectedDate() const { return _selectedDate; }

    // Runs the automatic upload as the timer does (when the teacher allows it).
    void runAutoSync();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _loadInitialData();
    void _finishInitialLoad();
    void _loadTrimesterDates(const std::optional<QString>& centroTrabajoId);
    void _syncSelections(const QList<Grupo>& grupos, const QList<CentroTrabajo>& escuelas);
    void _onEscuelaSelected(const std::optional<CentroTrabajo>& escuela);
    void _onGrupoSelected(const std::optional<Grupo>& grupo);
    void _loadGroupData(const Grupo& grupo);
    void _loadGreeting();
    void _setupAutoSync();
    void didChangeAppLifecycleState(Qt::ApplicationState state);
    void _onHoldersChanged();
    void _reloadHolders();
    // Reads the dashboard's schools, groups, students, month and calendar again, keeping the selection
    // where it still exists.
    void _reloadInPlace();
    // A background pull changed local records.
    void _onRecordsArrived();

    QList<Grupo> allGrupos() const;
    QList<CentroTrabajo> activeEscuelas() const;
    QList<Grupo> schoolGrupos() const;

    void _rebuildBody();
    QWidget* _buildDropdowns();
    QWidget* _buildDropdownChip(const QString& objectName, int width, const QString& iconName,
                                const QStringList& labels, int currentIndex,
                                std::function<void(int)> onChosen);
    QWidget* _buildZeroState();
    QWidget* _buildSyncIndicator();
    QWidget* _buildSupportBanner();
    QWidget* _buildActiveTrimesterCard();
    QWidget* _buildTeacherTools();
    QWidget* _buildTrimestersGrid();
    void _launchWhatsApp();
    // What a click on trimester n's card or on "Registrar Calificaciones" does; empty when it opens
    // nothing. The one place that leads to the trimester screen.
    std::function<void()> _openTrimestre(int n) const;
    // Pushes the screen `make` builds for the selected group (its id and display name); empty without
    // a group, so the card keeps its not-available look.
    std::function<void()> _openForGrupo(std::function<QWidget*(const QString&, const QString&)> make) const;
    // Pushes the screen of `route`; empty when the application has no such screen.
    std::function<void()> _openRoute(Route route) const;
    QWidget* _buildAttendanceCard();
    QWidget* makeSlot(const QString& objectName);

    bool _isLoading = true;
    std::optional<CentroTrabajo> _selectedEscuela;
    std::optional<Grupo> _selectedGrupo;
    QList<std::pair<QDate, QDate>> _trimesterRanges;
    QString _greeting = QStringLiteral("¡Bienvenido(a)!");
    QDateTime _selectedDate;
    QDateTime _currentWeekBase;
    QTimer* _autoSyncTimer;
    std::function<QDateTime()> _clock;

    // While other screens are pushed on top they load other schools, groups and students into the
    // shared holders; the dashboard leaves them alone then and reloads its own data when shown again.
    bool _coveredSinceLastShow = false;
    bool _rebuildPending = false;
    bool _syncPending = false;
    QLabel* _greetingLabel = nullptr;
};

} // namespace tavoru
