#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavoru {

// How the number the teacher picks splits a group: as the number of teams, or as the number of
// students per team.
enum class ModoEquipo { porCantidad, porParticipantes };

// The numbers offered in either mode: 2 … n ÷ 2, so every team has at least two students; none
// below four students.
QList<int> validTeamValues(int alumnos);

// The preview of `valor` teams over `alumnos` students: "2 de 7 y 2 de 6", "2 equipos de 2".
QString distributionLabel(int alumnos, int valor);
// The preview of `valor` students per team: "2 por equipo → 3 equipos (+1 extra)", "… equipos ✓".
QString participantLabel(int alumnos, int valor);
QString previewLabel(ModoEquipo modo, int alumnos, int valor);

// How many teams `valor` makes in `modo`.
int teamCount(ModoEquipo modo, int alumnos, int valor);
// The size of each team when `alumnos` are dealt in turn to `equipos` teams: the first
// alumnos mod equipos teams get one more.
QList<int> teamSizes(int alumnos, int equipos);

// A uniform random integer in [0, bound), bound ≥ 1.
using RandomBelow = std::function<quint32(quint32 bound)>;

// Fisher–Yates: from the last position down, swap each item with one at or before it.
template <typename T> void fisherYatesShuffle(QList<T>& items, const RandomBelow& randomBelow) {
    for (qsizetype i = items.size() - 1; i > 0; --i) {
        const qsizetype j = qsizetype(randomBelow(quint32(i + 1)));
        if (j != i)
            items.swapItemsAt(i, j);
    }
}

// Item i goes to team i mod `equipos`.
template <typename T> QList<QList<T>> dealIntoTeams(const QList<T>& items, int equipos) {
    QList<QList<T>> teams(qMax(equipos, 0));
    if (teams.isEmpty())
        return teams;
    for (qsizetype i = 0; i < items.size(); ++i)
        teams[i % teams.size()].append(items.at(i));
    return teams;
}

// The thirty team names, in their fixed order.
const QStringList& teamNames();
// One name per team from `shuffledNames`, in order; teams beyond the list are "Equipo " + number.
QStringList namesForTeams(const QStringList& shuffledNames, int equipos);

// Columns of the results grid: one per team up to three, three up to six, then four.
int teamGridColumns(int equipos);
// The colour (0xRRGGBB) of team `index` (from 0): the twelve colours repeat, the first being the
// theme's primary colour.
unsigned teamColorRgb(int index, unsigned primaryRgb);

} // namespace tavoru
