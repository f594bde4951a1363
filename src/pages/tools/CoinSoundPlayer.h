#pragma once

#include <QByteArray>
#include <QObject>

class QSoundEffect;
class QTemporaryFile;

namespace tavoru {

// Plays a short WAV held in memory. The audio player is set up only when the system has an audio
// output (without one, the multimedia back ends can crash or stall); otherwise, or when the player
// fails, the platform's standard beep sounds instead. Playing never blocks.
class CoinSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit CoinSoundPlayer(QByteArray wav, QObject* parent = nullptr);
    ~CoinSoundPlayer() override;

    void play();

private:
    bool _prepare();
    static void _beep();

    const QByteArray _wav;
    // The sound effect reads from a file: the bytes live in a private temporary file while the
    // player exists.
    QTemporaryFile* _file = nullptr;
    QSoundEffect* _effect = nullptr;
    bool _failed = false;
    // A play asked for while the effect was still loading.
    bool _pending = false;
};

} // namespace tavoru
