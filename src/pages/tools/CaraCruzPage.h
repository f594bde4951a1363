#pragma once

#include "CoinToss.h"
#include "Scaffold.h"

#include <QRandomGenerator>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;

namespace tavoru {

class CoinSoundPlayer;
class CoinWidget;

// The coin toss: tapping the coin or the button flips it for 1.8 s, then it lands on "CARA" or
// "CRUZ" with a click and a bounce, and the running counts and percentages of both sides show above
// it. Nothing is stored; "Reiniciar" clears the counts.
class CaraCruzPage : public Scaffold {
    Q_OBJECT
public:
    explicit CaraCruzPage(AppScope& scope, QWidget* parent = nullptr);

    // The source the tosses draw from; by default the page's own, seeded by the system. The caller
    // keeps `generator` alive while the page uses it.
    void setRandomGenerator(QRandomGenerator* generator) { _random = generator; }

    bool isFlipping() const { return _flipping; }
    const CoinTally& tally() const { return _tally; }

private:
    void _flip();
    void _finishFlip();
    void _playSound();
    void _resetCounters();
    void _refresh();

    QWidget* _buildStatsBar();
    QWidget* _buildStatColumn(const QString& emoji, const QString& label, const QColor& color,
                              const QString& name, bool withPercent);

    QRandomGenerator _ownRandom;
    QRandomGenerator* _random;
    CoinTally _tally;
    std::optional<CoinSide> _result;
    bool _flipping = false;

    QVariantAnimation* _flipAnimation;
    QVariantAnimation* _bounceAnimation;
    CoinSoundPlayer* _player;

    QToolButton* _reiniciarButton;
    QWidget* _statsBar = nullptr;
    CoinWidget* _coin = nullptr;
    QPushButton* _lanzarButton = nullptr;
};

} // namespace tavoru
