/*
 * Checks that the bundled icon font draws real glyphs and that a font file which cannot be used
 * falls back to a neutral mark. Drawn pixmaps are compared as images, and the mark drawn for an
 * unknown name serves as the reference placeholder. Warnings are collected by swapping the
 * process-wide Qt message handler for the lifetime of a WarningCatcher, whose state is static, so
 * one catcher must end before the next begins.
 */
#include "Icons.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

// Catches the warnings of the icon category while alive.
class WarningCatcher {
public:
    // Clearing here gives each catcher an empty list although the list itself is static. A nested
    // catcher would overwrite the saved handler, and the outer one could not restore the real one.
    WarningCatcher() { s_messages.clear(), s_previous = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(s_previous); }
    const QStringList& messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Messages that do not match are dropped, not passed on to the previous handler.
        if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("tavoru.icons"))
            s_messages.append(message);
    }
    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
};

int inkedPixels(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST(Icons, BundledFontDrawsEachNameAsOneGlyph) {
    // The program links the font's resource from a static library; it must load on a machine
    // without any icon font installed.
    const IconFont& font = materialIconFont();
    ASSERT_TRUE(font.isValid());
    EXPECT_EQ(font.family(), QStringLiteral("Material Icons"));
    for (const char* name : {"school", "menu", "mail", "lock", "edit", "delete", "groups"})
        EXPECT_TRUE(font.hasIcon(QString::fromLatin1(name))) << name;

    // Both pixmaps share colour and size, so the inequality below can come only from the shape
    // drawn: a known name must not end up as the placeholder.
    const QPixmap school = materialPixmap(QStringLiteral("school"), Qt::black, 48);
    const QPixmap unknown = materialPixmap(QStringLiteral("no_such_icon_name"), Qt::black, 48);
    EXPECT_FALSE(font.hasIcon(QStringLiteral("no_such_icon_name")));
    EXPECT_GT(inkedPixels(school), 200) << "a filled glyph, not a thin outline";
    EXPECT_NE(school.toImage(), unknown.toImage());
}

TEST(Icons, UnusableFontWarnsAndDrawsThePlaceholder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.filePath(QStringLiteral("broken.ttf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A TrueType signature followed by nothing a font needs.
    static constexpr char kBroken[] = "\x00\x01\x00\x00 not really a font";
    // The array holds zero bytes, so its length comes from sizeof, less the terminating zero: 23 -
    // 1 = 22 bytes.
    file.write(kBroken, sizeof kBroken - 1);
    file.close();

    const QPixmap placeholder = materialPixmap(QStringLiteral("no_such_icon_name"), Qt::black, 48);
    for (const QString& path : {dir.filePath(QStringLiteral("missing.ttf")), broken}) {
        // Created before the load and destroyed at the end of each pass, so the count of one
        // warning belongs to this path alone.
        WarningCatcher warnings;
        const IconFont font = IconFont::load(path);
        EXPECT_FALSE(font.isValid()) << path.toStdString();
        EXPECT_EQ(warnings.messages().size(), 1) << path.toStdString();
        // Same neutral mark whatever the name: the letters of the name are never drawn.
        EXPECT_EQ(font.pixmap(QStringLiteral("school"), Qt::black, 48).toImage(), placeholder.toImage());
        EXPECT_EQ(font.pixmap(QStringLiteral("person"), Qt::black, 48).toImage(), placeholder.toImage());
    }
}

} // namespace
} // namespace tavoru
