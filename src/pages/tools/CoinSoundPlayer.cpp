/*
 * Sets the sound up on the first play that needs it and falls back to a beep. _prepare() writes
 * the bytes to a temporary file and loads it into the effect, whose status then decides what
 * play() or the status handler does. _failed is never cleared, so after one failure later plays
 * just beep.
 */
#include "CoinSoundPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

namespace tavoru {

Q_LOGGING_CATEGORY(lcCoinSound, "tavoru.pages.coinsound")

CoinSoundPlayer::CoinSoundPlayer(QByteArray wav, QObject* parent)
    : QObject(parent)
    , _wav(std::move(wav)) {}

CoinSoundPlayer::~CoinSoundPlayer() {
    // The effect stops reading before its file goes away.
    delete _effect;
    // The file has no parent, so this frees it and removes it from disk.
    delete _file;
}

void CoinSoundPlayer::play() {
    // _prepare() stands last so that no file or effect is created without sound data or an audio
    // output.
    if (_wav.isEmpty() || _failed || QMediaDevices::audioOutputs().isEmpty() || !_prepare()) {
        _beep();
        return;
    }
    switch (_effect->status()) {
    case QSoundEffect::Error:
        _failed = true;
        _beep();
        return;
    case QSoundEffect::Ready:
        _effect->play();
        return;
    default:
        // Still loading: it plays as soon as it is ready.
        _pending = true;
        _effect->play();
        return;
    }
}

bool CoinSoundPlayer::_prepare() {
    if (_effect)
        return true;
    auto file =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tavoru-moneda-XXXXXX.wav"));
    if (!file->open() || file->write(_wav) != _wav.size() || !file->flush()) {
        qCWarning(lcCoinSound) << "cannot write the coin sound:" << file->errorString();
        _failed = true;
        return false;
    }
    // Closing leaves the file on disk for the effect to read.
    file->close();
    _file = file.release();
    _effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
    connect(_effect, &QSoundEffect::statusChanged, this, [this] {
        if (_effect->status() == QSoundEffect::Ready)
            _pending = false;
        if (_effect->status() != QSoundEffect::Error)
            return;
        qCWarning(lcCoinSound) << "the audio player cannot play the coin sound";
        _failed = true;
        if (_pending) {
            _pending = false;
            _beep();
        }
    });
    // Set after connecting, so that no status change of the loading is missed.
    _effect->setSource(QUrl::fromLocalFile(_file->fileName()));
    return true;
}

void CoinSoundPlayer::_beep() {
    QApplication::beep();
}

} // namespace tavoru
