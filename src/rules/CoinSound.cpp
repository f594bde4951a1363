#include "CoinSound.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavoru {

namespace {

template <typename T> void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

qint16 sampleAt(int i) {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    const double t = i / double(coinsound::kSampleRate);
    const double envelope = std::exp(-12.0 * t);
    const double ring = std::sin(twoPi * 2200.0 * t) + 0.5 * std::sin(twoPi * 3300.0 * t) +
                        0.3 * std::sin(twoPi * 5500.0 * t);
    const double thump = i < 200 ? std::sin(twoPi * 800.0 * t) * (1.0 - i / 200.0) : 0.0;
    // −32767, not −32768: the wave stays symmetric around zero.
    const double value = std::clamp((ring + thump) * envelope * 12000.0, -32767.0, 32767.0);
    return static_cast<qint16>(std::trunc(value));
}

} // namespace

QByteArray coinSoundWav() {
    using namespace coinsound;
    QByteArray out;
    out.reserve(kFileSize);
    out.append("RIFF", 4);
    put<quint32>(out, 36 + kDataSize);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put<quint32>(out, 16);              // size of the format chunk
    put<quint16>(out, 1);               // PCM
    put<quint16>(out, 1);               // mono
    put<quint32>(out, kSampleRate);     // samples per second
    put<quint32>(out, kSampleRate * 2); // bytes per second
    put<quint16>(out, 2);               // bytes per sample frame
    put<quint16>(out, 16);              // bits per sample
    out.append("data", 4);
    put<quint32>(out, kDataSize);
    for (int i = 0; i < kSampleCount; ++i)
        put<qint16>(out, sampleAt(i));
    return out;
}

} // namespace tavoru
