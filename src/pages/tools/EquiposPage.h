#pragma once

#include "Alumno.h"
#include "Scaffold.h"
#include "Teams.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QFrame;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;

namespace tavoru {

// Splits the students of one group into random, named and coloured teams: a configuration card
// (mode, number, preview) and the resulting team cards, which fade in. Nothing is stored.
class EquiposPage : public Scaffold {
    Q_OBJECT
public:
    EquiposPage(AppScope& scope, QString grupoId, QString grupoNombre, QWidget* parent = nullptr);

    // Replaces the system-seeded shuffles with `source` (tests make them repeatable).
    void setRandomSource(RandomBelow source) { _randomSource = std::move(source); }
    // Jumps the results' fade-in to its end.
    void finishFadeIn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _loadAlumnos();
    void _showConfiguration();
    void _setModo(ModoEquipo modo);
    void _selectValue(int value);
    void _refreshConfiguration();
    void _generateTeams();
    void _showResults();
    void _clearResults();
    QList<Alumno> _shuffled(QList<Alumno> alumnos);
    QStringList _shuffledNames();

    QWidget* _buildMinimum();
    QWidget* _buildConfiguration();
    QWidget* _buildResults();
    QPushButton* _makeModeChip(ModoEquipo modo, const QString& text, const QString& icon);

    const QString _grupoId;
    const QString _grupoNombre;

    QList<Alumno> _alumnos;
    ModoEquipo _modo = ModoEquipo::porCantidad;
    std::optional<int> _selectedValue;
    std::optional<QList<QList<Alumno>>> _teams;
    QStringList _teamNames;
    bool _loadStarted = false;
    RandomBelow _randomSource;

    QStackedWidget* _stack;
    QWidget* _configuration = nullptr;
    QPointer<QWidget> _results;
    QList<QPushButton*> _modeChips;
    QList<QPushButton*> _valueChips;
    QLabel* _question = nullptr;
    QFrame* _preview = nullptr;
    QLabel* _previewLabel = nullptr;
    QPushButton* _generar = nullptr;
    QPropertyAnimation* _fadeIn = nullptr;
};

} // namespace tavoru
