#include "Roulette.h"

#include <QtGlobal>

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

void RouletteState::reset(const QList<Alumno>& alumnos) {
    m_participants = alumnos;
    m_excluded.clear();
    rewind();
}

int RouletteState::finishSpin(double turned) {
    m_angle = rouletteRestingAngle(m_angle, turned);
    const int index = rouletteWinnerIndex(m_angle, static_cast<int>(m_participants.size()));
    m_winnerName = m_participants.at(index).nombreCompleto();
    return index;
}

void RouletteState::removeWinner() {
    if (m_winnerName) {
        for (qsizetype i = 0; i < m_participants.size(); ++i) {
            if (m_participants.at(i).nombreCompleto() == *m_winnerName) {
                m_excluded.append(m_participants.takeAt(i));
                break;
            }
        }
    }
    rewind();
}

void RouletteState::removeAt(int index) {
    m_excluded.append(m_participants.takeAt(index));
    if (m_winnerName == m_excluded.constLast().nombreCompleto())
        m_winnerName.reset();
    m_angle = 0.0;
}

void RouletteState::restoreAt(int index) {
    m_participants.append(m_excluded.takeAt(index));
    rewind();
}

void RouletteState::rewind() {
    m_winnerName.reset();
    m_angle = 0.0;
}

} // namespace tavoru
