// The coin toss: tosses finished at once, counts and percentages, "Reiniciar", taps while flipping.
#include "CaraCruzPage.h"
#include "CoinWidget.h"
#include "GuiFixture.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QSoundEffect>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// The sides a generator with this seed gives, in order.
QList<CoinSide> sidesFor(quint32 seed, int count) {
    QRandomGenerator generator(seed);
    QList<CoinSide> sides;
    for (int i = 0; i < count; ++i)
        sides.append(coinSideFromRandom(generator.generate()));
    return sides;
}

// The first seed whose tosses come out as `wanted`.
quint32 seedGiving(const QList<CoinSide>& wanted) {
    quint32 seed = 1;
    while (sidesFor(seed, int(wanted.size())) != wanted)
        ++seed;
    return seed;
}

class CaraCruzPageTest : public GuiFixture {
protected:
    CaraCruzPageTest()
        : GuiFixture(QSize(1100, 900)) {}
    QPointer<CaraCruzPage> page;
    std::unique_ptr<QRandomGenerator> random;

    void SetUp() override {
        // The screen the coin toss is opened from, to return to.
        harness->navigator().push(new QWidget);
    }

    void open(quint32 seed) {
        random = std::make_unique<QRandomGenerator>(seed);
        page = new CaraCruzPage(harness->scope());
        page->setRandomGenerator(random.get());
        harness->navigator().push(page);
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }

    CoinWidget* coin() { return page->findChild<CoinWidget*>(QStringLiteral("coin")); }
    QPushButton* lanzar() { return page->findChild<QPushButton*>(QStringLiteral("lanzarButton")); }
    QWidget* shown(const QString& name) { return findVisible(page, name); }
    QString text(const QString& name) {
        auto* label = page->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    QVariantAnimation* animation(const QString& name) { return page->findChild<QVariantAnimation*>(name); }

    // Lands the running flip now, as if its 1.8 s had passed.
    void land() {
        QVariantAnimation* flip = animation(QStringLiteral("flipAnimation"));
        ASSERT_NE(flip, nullptr);
        ASSERT_EQ(flip->state(), QAbstractAnimation::Running);
        flip->setCurrentTime(flip->duration());
        ASSERT_TRUE(waitUntil([&] { return !page->isFlipping(); }));
    }
    void toss() {
        ASSERT_TRUE(lanzar()->isEnabled());
        QTest::mouseClick(lanzar(), Qt::LeftButton);
        ASSERT_TRUE(page->isFlipping());
        land();
    }
};

TEST_F(CaraCruzPageTest, StartsNeutralWithoutStatistics) {
    open(1);
    EXPECT_EQ(coin()->centreText(), QStringLiteral("¿?"));
    EXPECT_EQ(lanzar()->text(), QStringLiteral("¡Lanza la moneda!"));
    EXPECT_TRUE(showsText(page, QStringLiteral("Toca la moneda o presiona el botón")));
    EXPECT_EQ(shown(QStringLiteral("statsBar")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("reiniciarButton")), nullptr);
    EXPECT_TRUE(showsText(page, QStringLiteral("Cara o Cruz")));
}

TEST_F(CaraCruzPageTest, TossesCountTheDrawnSideAndShowPercentages) {
    const QList<CoinSide> wanted{CoinSide::Cruz, CoinSide::Cara, CoinSide::Cruz};
    open(seedGiving(wanted));

    toss();
    EXPECT_EQ(coin()->centreText(), QStringLiteral("CRUZ"));
    ASSERT_NE(shown(QStringLiteral("statsBar")), nullptr);
    EXPECT_NE(shown(QStringLiteral("reiniciarButton")), nullptr);
    EXPECT_EQ(text(QStringLiteral("cruzCount")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("caraPercent")), QStringLiteral("0%"));
    EXPECT_EQ(text(QStringLiteral("cruzPercent")), QStringLiteral("100%"));

    toss();
    EXPECT_EQ(coin()->centreText(), QStringLiteral("CARA"));
    toss();
    EXPECT_EQ(coin()->centreText(), QStringLiteral("CRUZ"));
    EXPECT_EQ(text(QStringLiteral("caraCount")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("cruzCount")), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("totalCount")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("caraPercent")), QStringLiteral("33%"));
    EXPECT_EQ(text(QStringLiteral("cruzPercent")), QStringLiteral("67%"));
    EXPECT_EQ(lanzar()->text(), QStringLiteral("¡Lanza la moneda!"));
    EXPECT_TRUE(lanzar()->isEnabled());
    // The bounce leaves the landed coin a little larger.
    QVariantAnimation* bounce = animation(QStringLiteral("bounceAnimation"));
    bounce->setCurrentTime(bounce->duration());
    EXPECT_DOUBLE_EQ(coin()->bounceScale(), 1.15);
}

TEST_F(CaraCruzPageTest, TapsWhileFlippingAreIgnored) {
    open(seedGiving({CoinSide::Cara, CoinSide::Cara}));
    QTest::mouseClick(coin(), Qt::LeftButton, {}, coin()->rect().center());
    ASSERT_TRUE(page->isFlipping());
    EXPECT_EQ(coin()->centreText(), QString());
    EXPECT_FALSE(lanzar()->isEnabled());
    EXPECT_EQ(lanzar()->text(), QStringLiteral("Lanzando..."));

    QVariantAnimation* flip = animation(QStringLiteral("flipAnimation"));
    flip->setCurrentTime(flip->duration() / 2);
    const int halfway = flip->currentTime();
    QTest::mouseClick(coin(), Qt::LeftButton, {}, coin()->rect().center());
    Q_EMIT lanzar()->clicked(); // even a click that reaches the disabled button
    // The running flip was not restarted.
    EXPECT_GE(flip->currentTime(), halfway);
    land();
    EXPECT_EQ(page->tally().total(), 1);
    EXPECT_EQ(text(QStringLiteral("totalCount")), QStringLiteral("1"));
    // A tap outside the disc is not a toss.
    QTest::mouseClick(coin(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(page->isFlipping());
}

TEST_F(CaraCruzPageTest, ReiniciarClearsCountsAndReturnsToTheNeutralFace) {
    open(seedGiving({CoinSide::Cruz, CoinSide::Cara}));
    toss();
    toss();
    auto* reiniciar = qobject_cast<QToolButton*>(shown(QStringLiteral("reiniciarButton")));
    ASSERT_NE(reiniciar, nullptr);
    QTest::mouseClick(reiniciar, Qt::LeftButton);
    EXPECT_EQ(page->tally().total(), 0);
    EXPECT_EQ(coin()->centreText(), QStringLiteral("¿?"));
    EXPECT_EQ(shown(QStringLiteral("statsBar")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("reiniciarButton")), nullptr);
    // Counting starts again from zero.
    toss();
    EXPECT_EQ(text(QStringLiteral("totalCount")), QStringLiteral("1"));
}

// Every toss completes, also without an audio output (the tests' usual case: the click falls back
// to the beep); a screen closed in the middle of a flip goes away cleanly.
TEST_F(CaraCruzPageTest, TossesCompleteWithoutAudioAndAClosedScreenGoesAwayCleanly) {
    open(7);
    for (int i = 0; i < 5; ++i)
        toss();
    EXPECT_EQ(page->tally().total(), 5);
    QTest::mouseClick(lanzar(), Qt::LeftButton);
    ASSERT_TRUE(page->isFlipping());
    harness->navigator().pop();
    EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
}

// With an audio output (a null sink will do) the click goes through the sound effect, loaded from
// the synthesised file.
TEST_F(CaraCruzPageTest, ClickPlaysThroughTheAudioOutputWhenThereIsOne) {
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no audio output";
    open(3);
    EXPECT_EQ(page->findChild<QSoundEffect*>(), nullptr);
    toss();
    auto* effect = page->findChild<QSoundEffect*>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(waitUntil([&] { return effect->status() == QSoundEffect::Ready; }));
    EXPECT_TRUE(waitUntil([&] { return effect->isPlaying(); }));
    EXPECT_EQ(page->tally().total(), 1);
}

// Pictures of the screen mid-flip and after a few tosses, at both window sizes. Runs only when
// TAVORU_SHOTS_DIR names a folder to write them to.
TEST_F(CaraCruzPageTest, Shots) {
    const QString dir = qEnvironmentVariable("TAVORU_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORU_SHOTS_DIR not set";
    QDir().mkpath(dir);
    for (const QSize size : {QSize(1100, 900), QSize(800, 600)}) {
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        harness->shell->resize(size);
        open(seedGiving({CoinSide::Cara, CoinSide::Cruz, CoinSide::Cara, CoinSide::Cara}));
        // The navigator's fade-in has ended.
        ASSERT_TRUE(waitUntil([&] { return !page->graphicsEffect(); }));
        ASSERT_TRUE(page->grab().save(dir + QStringLiteral("/caracruz-start") + suffix));
        QTest::mouseClick(lanzar(), Qt::LeftButton);
        QVariantAnimation* flip = animation(QStringLiteral("flipAnimation"));
        for (const int ms : {150, 330, 620}) {
            flip->setCurrentTime(ms);
            ASSERT_TRUE(page->grab().save(dir + QStringLiteral("/caracruz-flip%1").arg(ms) + suffix));
        }
        land();
        toss();
        toss();
        ASSERT_TRUE(page->grab().save(dir + QStringLiteral("/caracruz-tosses") + suffix));
        QVariantAnimation* bounce = animation(QStringLiteral("bounceAnimation"));
        bounce->setCurrentTime(bounce->duration());
        toss();
        ASSERT_TRUE(page->grab().save(dir + QStringLiteral("/caracruz-cara") + suffix));
        harness->navigator().pop();
        ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    }
}

} // namespace
