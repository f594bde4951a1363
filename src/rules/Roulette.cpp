#include "Roulette.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>

#include <cmath>
#include <numbers>

namespace tavoru {

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
// Rounding slack, as a share of one segment, within which the pointer counts as on a boundary.
constexpr double kBoundarySlack = 1e-9;

} // namespace

double rouletteSegmentWidth(int count) {
    return kTurn / count;
}

double rouletteSegmentStart(int index, int count) {
    return index * rouletteSegmentWidth(count) - std::numbers::pi / 2.0;
}

double rouletteSpinTarget(int extraTurns, double fraction) {
    return (kRouletteMinTurns + extraTurns) * kTurn + fraction * kTurn;
}

double rouletteRestingAngle(double current, double turned) {
    const double angle = std::fmod(current + turned, kTurn);
    return angle < 0.0 ? angle + kTurn : angle;
}

int rouletteWinnerIndex(double angle, int count) {
    double position = std::fmod(kTurn - angle, kTurn) / rouletteSegmentWidth(count);
    // 2π − angle and the division both round; a pointer on a boundary must not fall into the
    // segment before it.
    const double nearest = std::round(position);
    if (std::abs(position - nearest) < kBoundarySlack)
        position = nearest;
    const int index = static_cast<int>(std::floor(position)) % count;
    return index < 0 ? index + count : index;
}

QString rouletteLabel(const QString& name) {
    // Counted in characters, so a letter outside the basic plane is never split.
    const QList<uint> characters = name.toUcs4();
    if (characters.size() <= kRouletteLabelMax)
        return name;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), kRouletteLabelKeep) +
           QStringLiteral("…");
}

QString rouletteExclusionLabel(RouletteExclusion reason) {
    switch (reason) {
    case RouletteExclusion::YaSalio:
        return QStringLiteral("Ya salió");
    case RouletteExclusion::FaltaHoy:
        return QStringLiteral("Falta hoy");
    case RouletteExclusion::Quitado:
        break;
    }
    return QStringLiteral("Quitado");
}

QSet<QString> absentOn(const QList<Asistencia>& marks, const QDate& day) {
    // Of two marks of one student that day the later one counts, as on the attendance screens.
    QHash<QString, EstadoAsistencia> estados;
    for (const Asistencia& mark : marks) {
        if (mark.fecha() == day)
            estados.insert(mark.alumnoId(), mark.estado());
    }
    QSet<QString> absent;
    for (auto it = estados.cbegin(); it != estados.cend(); ++it) {
        if (it.value() == EstadoAsistencia::falta)
            absent.insert(it.key());
    }
    return absent;
}

bool RouletteState::roundFinished() const {
    if (m_participants.size() > 1)
        return false;
    return std::any_of(m_excluded.cbegin(), m_excluded.cend(),
                       [](const ExcludedAlumno& e) { return e.reason == RouletteExclusion::YaSalio; });
}

void RouletteState::reset(const QList<Alumno>& alumnos) {
    m_participants = alumnos;
    m_excluded.clear();
    if (m_onlyPresent)
        setOnlyPresent(true, m_absentIds);
    rewind();
}

void RouletteState::beginSpin() {
    if (m_removeCalled && m_winnerName)
        removeWinner(RouletteExclusion::YaSalio);
    m_winnerName.reset();
}

int RouletteState::finishSpin(double turned) {
    m_angle = rouletteRestingAngle(m_angle, turned);
    const int index = rouletteWinnerIndex(m_angle, static_cast<int>(m_participants.size()));
    m_winnerName = m_participants.at(index).nombreCompleto();
    return index;
}

void RouletteState::removeWinner(RouletteExclusion reason) {
    if (m_winnerName) {
        for (qsizetype i = 0; i < m_participants.size(); ++i) {
            if (m_participants.at(i).nombreCompleto() == *m_winnerName) {
                exclude(i, reason);
                break;
            }
        }
    }
    rewind();
}

void RouletteState::removeAt(int index) {
    exclude(index, RouletteExclusion::Quitado);
    if (m_winnerName == m_excluded.constLast().alumno.nombreCompleto())
        m_winnerName.reset();
    m_angle = 0.0;
}

void RouletteState::restoreAt(int index) {
    m_participants.append(m_excluded.takeAt(index).alumno);
    rewind();
}

void RouletteState::setOnlyPresent(bool on, const QSet<QString>& absentIds) {
    m_onlyPresent = on;
    m_absentIds = absentIds;
    bool changed = false;
    // Those taken out for an earlier list come back first; the new list then decides.
    for (qsizetype i = 0; i < m_excluded.size();) {
        const ExcludedAlumno& entry = m_excluded.at(i);
        if (entry.reason == RouletteExclusion::FaltaHoy && !(on && absentIds.contains(entry.alumno.id()))) {
            m_participants.append(m_excluded.takeAt(i).alumno);
            changed = true;
        } else {
            ++i;
        }
    }
    for (qsizetype i = 0; on && i < m_participants.size();) {
        if (absentIds.contains(m_participants.at(i).id())) {
            exclude(i, RouletteExclusion::FaltaHoy);
            changed = true;
        } else {
            ++i;
        }
    }
    if (changed)
        rewind();
}

void RouletteState::exclude(qsizetype participant, RouletteExclusion reason) {
    m_excluded.append({m_participants.takeAt(participant), reason});
}

void RouletteState::rewind() {
    m_winnerName.reset();
    m_angle = 0.0;
}

} // namespace tavoru
