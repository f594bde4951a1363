#pragma once

#include "Alumno.h"
#include "Asistencia.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tavoru {

// Angles are in radians, measured clockwise from the 3 o'clock direction, as the wheel is drawn.

constexpr int kRouletteMinTurns = 5;
// A spin adds 0..kRouletteMaxExtraTurns whole turns to the minimum.
constexpr int kRouletteMaxExtraTurns = 5;
constexpr int kRouletteLabelKeep = 16;
constexpr int kRouletteLabelMax = 18;

// The angle each of `count` (≥ 1) segments takes.
double rouletteSegmentWidth(int count);
// Where segment `index` starts: segment 0 starts at 12 o'clock, under the pointer.
double rouletteSegmentStart(int index, int count);
// How far a spin turns the wheel: (5 + extraTurns) whole turns plus `fraction` (in [0, 1)) of one.
double rouletteSpinTarget(int extraTurns, double fraction);
// The resting angle after turning from `current` by `turned`, in [0, 2π).
double rouletteRestingAngle(double current, double turned);
// The segment under the pointer when the wheel rests at `angle` (in [0, 2π)). A pointer exactly on
// a boundary (within rounding) picks the segment that starts there.
int rouletteWinnerIndex(double angle, int count);
// The text drawn on a segment: names longer than 18 characters keep their first 16 and "…".
QString rouletteLabel(const QString& name);

// Why a student is off the wheel.
enum class RouletteExclusion {
    Quitado,  // taken out by the teacher
    YaSalio,  // already called this round ("Quitar a quien ya salió")
    FaltaHoy, // absent today ("Solo presentes hoy")
};

struct ExcludedAlumno {
    Alumno alumno;
    RouletteExclusion reason;
};

// How the side panel names the reason: "Quitado", "Ya salió", "Falta hoy".
QString rouletteExclusionLabel(RouletteExclusion reason);

// The students whose mark on `day` is an absence ("falta"); of two marks that day the later counts.
QSet<QString> absentOn(const QList<Asistencia>& marks, const QDate& day);

// Who is on the wheel and who was taken out (and why), the last winner and the resting angle. Any
// change of who is on the wheel turns it back to 0.
class RouletteState {
public:
    const QList<Alumno>& participants() const { return m_participants; }
    // Taken out of the wheel, newest last.
    const QList<ExcludedAlumno>& excluded() const { return m_excluded; }
    const std::optional<QString>& winnerName() const { return m_winnerName; }
    double angle() const { return m_angle; }
    bool canSpin() const { return m_participants.size() >= 2; }
    bool removesCalled() const { return m_removeCalled; }
    bool onlyPresent() const { return m_onlyPresent; }
    // Everyone had a turn this round: nobody or one student is left and the others were called.
    bool roundFinished() const;

    // Everyone in `alumnos` on the wheel in that order, nobody excluded but the absent ones while
    // "only present" is on.
    void reset(const QList<Alumno>& alumnos);
    // A spin starts: while called students leave the wheel, the last winner leaves it now (so the
    // wheel never changes under the pointer that named them); the winner is no longer shown.
    void beginSpin();
    // The wheel stopped after turning by `turned`; returns the winner's index.
    int finishSpin(double turned);
    // Moves the first participant named like the winner to the excluded list.
    void removeWinner(RouletteExclusion reason = RouletteExclusion::Quitado);
    // Takes the participant at `index` out; the winner is forgotten only when it is that student.
    void removeAt(int index);
    // Puts the excluded student at `index` back at the end of the wheel and forgets the winner.
    void restoreAt(int index);
    // "Quitar a quien ya salió": from the next spin on, each winner leaves the wheel until a reset.
    // Turning it off leaves those already called off the wheel.
    void setRemoveCalled(bool on) { m_removeCalled = on; }
    // "Solo presentes hoy": the students in `absentIds` leave the wheel; turning it off puts back
    // those it took out.
    void setOnlyPresent(bool on, const QSet<QString>& absentIds);

private:
    void rewind();
    void exclude(qsizetype participant, RouletteExclusion reason);

    QList<Alumno> m_participants;
    QList<ExcludedAlumno> m_excluded;
    std::optional<QString> m_winnerName;
    double m_angle = 0.0;
    bool m_removeCalled = false;
    bool m_onlyPresent = false;
    QSet<QString> m_absentIds;
};

} // namespace tavoru
