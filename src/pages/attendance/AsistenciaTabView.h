#pragma once

#include "Alumno.h"
#include "AsistenciaGridCanvas.h"
#include "AttendanceGrid.h"

#include <QDate>
#include <QWidget>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSlider;
class QStackedWidget;

namespace tavoru {

class AppScope;

// The monthly attendance grid of one group: one row per student, one column per day; school days
// cycle through the four states on a click (or from the keyboard), other days show their kind.
// Changes stay pending until saved, and are never dropped without asking the teacher.
class AsistenciaTabView : public QWidget {
    Q_OBJECT
public:
    AsistenciaTabView(AppScope& scope, const QString& grupoId, QDate today = QDate::currentDate(),
                      QWidget* parent = nullptr);

    bool hasPendingChanges() const { return !_pendingChanges.isEmpty(); }
    // Before the shown changes would be left: asks whether to save or discard them. True when the
    // caller may go on (nothing pending, saved, or discarded); false to stay.
    bool settlePendingChanges();

Q_SIGNALS:
    // A student's name was clicked: the screen opens that student's record.
    void fichaRequested(const QString& alumnoId);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _buildToolbar();
    QWidget* _buildGrid();
    QWidget* _buildBottomLegend();
    void _layoutToolbar();

    void _loadData();
    void _cambiarMes(int delta);
    void _irAHoy();
    void _scrollToHoy();
    void _onScrollChanged(int offset);
    void _onSliderMoved(int value);
    void _rotarEstado(const GridCell& cell);
    void _setEstado(const GridCell& cell, EstadoAsistencia estado);
    bool _guardarCambios();

    void _refreshAlumnos();
    void _refreshAsistencias();
    void _refreshDias();
    void _updateScrollRange();
    void _updateSaveButton();
    void _showCell(const GridCell& cell);

    AppScope& m_scope;
    QString m_grupoId;
    QDate m_today;

    QDate _currentMonth;
    PendingMarks _pendingChanges;
    bool _isSaving = false;
    double _sliderValue = 0.0;
    bool m_scrollToHoyWhenLaidOut = false;
    bool m_shownOnce = false;
    QList<Alumno> m_alumnos;

    QStackedWidget* m_stack;
    QFrame* m_toolbar = nullptr;
    QGridLayout* m_toolbarLayout = nullptr;
    QWidget* m_toolbarLeft = nullptr;
    QWidget* m_toolbarRight = nullptr;
    QLabel* m_mesLabel = nullptr;
    QSlider* m_slider = nullptr;
    QPushButton* m_saveButton = nullptr;
    QStackedWidget* m_gridStack = nullptr;
    QScrollArea* m_verticalScroll = nullptr;
    // The horizontal position of the day columns, shared by the grid, this bar and the slider.
    QScrollBar* _scrollController = nullptr;
    AsistenciaNombresColumn* m_nombres = nullptr;
    AsistenciaDiasGrid* m_dias = nullptr;
};

} // namespace tavoru
