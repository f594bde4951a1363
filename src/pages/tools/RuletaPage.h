#pragma once

#include "Roulette.h"
#include "Scaffold.h"

#include <QRandomGenerator>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace tavoru {

class RuletaBanner;
class RuletaWheel;

// Picks a student of one group with a spinning wheel. The winner (or anyone) can be taken out of
// the wheel and put back; nothing is stored, the state lives while the screen is open.
class RuletaPage : public Scaffold {
    Q_OBJECT
public:
    static constexpr int kSpinMs = 4500;
    static constexpr int kPanelWidth = 280;

    RuletaPage(AppScope& scope, QString grupoId, QString grupoNombre, QWidget* parent = nullptr);

    // Starts the page's random draws again from `seed`, so a run of spins can be replayed.
    void seedRandom(quint32 seed) { _random.seed(seed); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _loadData();
    QList<Alumno> _alumnosDelGrupo();
    void _spin();
    void _spinFinished();
    void _removeWinner();
    void _removeParticipant(int index);
    void _restoreAlumno(int index);
    void _resetAll();
    void _setOnlyPresent(bool on);

    QWidget* _buildContent();
    QWidget* _buildWheelSection();
    QWidget* _buildSidePanel();
    QWidget* _buildParticipantRows();
    QWidget* _buildExcludedSection();
    // Shows the current state in every part of the screen.
    void _refresh();

    const QString _grupoId;
    const QString _grupoNombre;
    const QColor _primary;
    RouletteState _state;
    bool _spinning = false;
    double _target = 0.0;
    bool _loadStarted = false;
    QRandomGenerator _random;

    QVariantAnimation* _animation;
    QStackedWidget* _stack;
    QToolButton* _reiniciar;
    QLabel* _vacio = nullptr;
    QWidget* _content = nullptr;
    RuletaBanner* _banner = nullptr;
    RuletaWheel* _wheel = nullptr;
    QPushButton* _girar = nullptr;
    QLabel* _nota = nullptr;
    QLabel* _contador = nullptr;
    QPushButton* _quitar = nullptr;
    QCheckBox* _quitarSalidos = nullptr;
    QCheckBox* _soloPresentes = nullptr;
    QVBoxLayout* _panelLayout = nullptr;
    QWidget* _rows = nullptr;
    QWidget* _excluded = nullptr;
};

} // namespace tavoru
