#pragma once

#include <QString>

namespace tavoru {

enum class CoinSide { Cara, Cruz };

// A random 32-bit value decides the side by its lowest bit: 1 is heads ("CARA"), 0 tails ("CRUZ").
CoinSide coinSideFromRandom(quint32 value);

// The running counts of a coin-toss session.
struct CoinTally {
    int cara = 0;
    int cruz = 0;

    int total() const { return cara + cruz; }
    void add(CoinSide side) { ++(side == CoinSide::Cara ? cara : cruz); }
};

// `count` of `total` as a whole percentage with "%" (halves away from zero); "0" when nothing has
// been tossed yet.
QString coinPercentText(int count, int total);

// How the coin lies at one moment of the flip. The coin turns about its horizontal axis (θ), with
// the viewer 1000 px away. Whichever side faces the viewer is drawn upright: the flat face squashed
// vertically by |cos θ|, a point (x, y) relative to the centre going to
// (x, y·scaleY) / (1 + perspectiveY·y), so the half turned towards the viewer looks wider.
struct CoinPose {
    double angle = 0;        // θ in radians
    double scaleY = 1;       // |cos θ|
    double tilt = 0;         // sin θ, mirrored with the face when the reverse shows: sin θ · sign(cos θ)
    double perspectiveY = 0; // 0.001 · tilt (per pixel)
    bool backFacing = false; // the reverse side faces the viewer (cos θ < 0)
    // 0 for a face turned fully to the viewer, up to 1 edge-on: how much the face is darkened.
    double shade = 0;
};

// The flip lasts kCoinFlipMs; `progress` is the linear time fraction 0…1. The angle follows the
// ease-out-back curve to four full turns (overshooting a little before it settles).
constexpr int kCoinFlipMs = 1800;
CoinPose coinFlipPose(double progress);

// The bounce after a toss lasts kCoinBounceMs: the coin grows from 1.0 to 1.15 on the elastic-out
// curve and stays at 1.15.
constexpr int kCoinBounceMs = 400;
double coinBounceScale(double progress);

} // namespace tavoru
