#pragma once

#include "Alumno.h"
#include "Evidencia.h"
#include "RasgoEvaluacion.h"
#include "Scaffold.h"

#include <QList>

#include <array>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavoru {

class TrimestreSummaryCards;
class TrimestreTabBar;

// The evaluation of one group in one trimester: four summary cards above a panel of four tabs
// (evidences, traits, averages per student and field, statistics). It observes the traits,
// evidences, students and grades holders and redraws, at most once per event-loop turn, on any
// change of them.
class TrimestrePage : public Scaffold {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;

    TrimestrePage(AppScope& scope, QString grupoId, QString grupoNombre, int trimestre,
                  QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _loadData();
    void _loadCalificaciones();
    void _loadAsistenciaStats();
    void _scheduleRedraw();
    void _redraw();
    bool _holdersLoading() const;
    void _selectTab(int tab);
    void _rebuildComputedTab();
    void _openExportRegistro();

    QWidget* _buildContent();
    QWidget* _buildSummaryCards();
    QWidget* _buildBottomTabs();
    QWidget* _buildEditingTab(int tab);
    QWidget* _buildAveragesTable();
    QWidget* _buildStatsTab();

    // The held records of this group and trimester: a holder may still carry another screen's.
    QList<RasgoEvaluacion> _rasgos() const;
    QList<Evidencia> _evidencias() const;
    QList<Alumno> _alumnos() const;

    const QString _grupoId;
    const QString _grupoNombre;
    const int _trimestre;

    int _selectedTab = 0;
    // None while there are no attendance records in the trimester (or they could not be read).
    std::optional<double> _porcentajeAsistencia;
    bool _asistenciaLoading = true;

    bool _loadStarted = false;
    // Until this page's own load has finished, the holders may hold another group's records.
    bool _loaded = false;
    bool _redrawPending = false;

    QStackedWidget* _stack;
    QScrollArea* _scroll = nullptr;
    TrimestreSummaryCards* _summaryCards = nullptr;
    TrimestreTabBar* _tabBar = nullptr;
    QVBoxLayout* _panelLayout = nullptr;
    // The editing tabs are made once and kept, so what is open or scrolled in them survives redraws.
    std::array<QWidget*, 2> _editingTabs{};
    QWidget* _computedTab = nullptr;
};

} // namespace tavoru
