#include "CoinSound.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavoru {
namespace {

quint32 u32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
quint16 u16(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}
qint16 sample(const QByteArray& bytes, int index) {
    return qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * index);
}

TEST(CoinSound, HeaderDescribesHalfASecondOfMono16BitAt22050Hz) {
    const QByteArray wav = coinSoundWav();
    ASSERT_EQ(wav.size(), 22094);
    EXPECT_EQ(wav.mid(0, 4), QByteArray("RIFF"));
    EXPECT_EQ(u32(wav, 4), 22086u);
    EXPECT_EQ(wav.mid(8, 4), QByteArray("WAVE"));
    EXPECT_EQ(wav.mid(12, 4), QByteArray("fmt "));
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1u);
    EXPECT_EQ(u16(wav, 22), 1u);
    EXPECT_EQ(u32(wav, 24), 22050u);
    EXPECT_EQ(u32(wav, 28), 44100u);
    EXPECT_EQ(u16(wav, 32), 2u);
    EXPECT_EQ(u16(wav, 34), 16u);
    EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(u32(wav, 40), 22050u);
    // Duration from the header alone: data bytes / bytes per second.
    EXPECT_DOUBLE_EQ(double(u32(wav, 40)) / u32(wav, 28), 0.5);
}

TEST(CoinSound, SamplesFollowTheSynthesis) {
    const QByteArray wav = coinSoundWav();
    ASSERT_EQ(wav.size(), 22094);
    // Reference values computed independently from the synthesis formula (truncated toward zero):
    // the thump's fade (i < 200), its end (199, 200), the tail and the last sample.
    const struct {
        int index;
        qint16 value;
    } cases[] = {{0, 0},        {1, 18174},   {2, 22348},    {6, 916},    {7, -1622},
                 {199, -16186}, {200, -7366}, {1000, -8975}, {11024, -38}};
    for (const auto& c : cases)
        EXPECT_EQ(sample(wav, c.index), c.value) << "sample " << c.index;
    int peak = 0;
    for (int i = 0; i < 11025; ++i)
        peak = std::max(peak, std::abs(int(sample(wav, i))));
    EXPECT_LE(peak, 32767);
    EXPECT_EQ(peak, 25712);
}

} // namespace
} // namespace tavoru
