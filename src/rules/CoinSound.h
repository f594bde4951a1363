#pragma once

#include <QByteArray>

namespace tavoru {

// The coin's metallic click: half a second of mono 16-bit PCM at 22 050 Hz, synthesised as a
// decaying chord of three partials with a short low thump at the start, wrapped in a complete WAV
// file (44-byte header + samples) ready for an audio player.
namespace coinsound {
constexpr int kSampleRate = 22050;
constexpr int kSampleCount = 11025;
constexpr int kHeaderSize = 44;
constexpr int kDataSize = 2 * kSampleCount;
constexpr int kFileSize = kHeaderSize + kDataSize;
} // namespace coinsound

QByteArray coinSoundWav();

} // namespace tavoru
