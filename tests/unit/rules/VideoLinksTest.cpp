/*
 * Checks the small rules behind the video pages: getting a YouTube identifier out of a link,
 * deciding whether a link may be opened, reading ARGB colours, and picking column counts and icon
 * names. Unusable links and colours give an empty optional or false, while an icon name always has
 * a default. The tests are tables of inputs, independent of each other and without network access.
 */
#include "VideoLinks.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

// The identifier may come from the v parameter in any position, or from the path of youtu.be,
// embed and shorts links. Its length is not fixed, since "XyZ" is accepted, but an empty one or
// one with dots and slashes such as "../../x" is refused. Links to other sites give no value even
// when they carry an id.
TEST(VideoLinks, ExtractsTheIdentifierOnlyFromLinksThatCarryOne) {
    const struct {
        const char* link;
        std::optional<QString> id;
    } cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", QStringLiteral("dQw4w9WgXcQ")},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s&list=PL1", QStringLiteral("dQw4w9WgXcQ")},
        {"https://m.youtube.com/watch?v=a-b_C1", QStringLiteral("a-b_C1")},
        {"https://youtu.be/dQw4w9WgXcQ", QStringLiteral("dQw4w9WgXcQ")},
        {"https://youtu.be/dQw4w9WgXcQ?t=10", QStringLiteral("dQw4w9WgXcQ")},
        {"https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1", QStringLiteral("dQw4w9WgXcQ")},
        {"https://www.youtube.com/shorts/AbC123", QStringLiteral("AbC123")},
        {"https://www.youtube.com/watch?feature=share&v=XyZ", QStringLiteral("XyZ")},
        {"https://www.youtube.com/results?search_query=Tertulia+literaria", std::nullopt},
        {"https://www.youtube.com/", std::nullopt},
        {"https://vimeo.com/123456", std::nullopt},
        {"https://example.com/video?id=3", std::nullopt},
        {"https://www.youtube.com/watch?v=", std::nullopt},
        {"https://www.youtube.com/watch?v=../../x", std::nullopt},
        {"https://youtu.be/", std::nullopt},
        {"", std::nullopt},
        {"no es un enlace", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(_extractYoutubeId(QString::fromUtf8(c.link)), c.id);
    }
}

TEST(VideoLinks, OnlyWebLinksMayBeOpened) {
    const struct {
        const char* link;
        bool web;
    } cases[] = {
        {"https://www.youtube.com/watch?v=x", true},
        {"http://example.com/v", true},
        {"HTTPS://example.com", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/v", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(isWebLink(QString::fromUtf8(c.link)), c.web);
    }
}

TEST(VideoLinks, ReadsArgbColoursAndGridColumns) {
    // The text needs the 0x prefix and exactly eight hex digits in either case. Six digits are
    // refused, with no opaque alpha filled in.
    EXPECT_EQ(parseArgbHex(QStringLiteral("0xFFE91E63")), std::optional<quint32>(0xFFE91E63u));
    EXPECT_EQ(parseArgbHex(QStringLiteral("0xff2196f3")), std::optional<quint32>(0xFF2196F3u));
    EXPECT_EQ(parseArgbHex(QStringLiteral("FFE91E63")), std::nullopt);
    EXPECT_EQ(parseArgbHex(QStringLiteral("0xE91E63")), std::nullopt);
    EXPECT_EQ(parseArgbHex(QStringLiteral("0xGGE91E63")), std::nullopt);

    // Widths come in pairs on both sides of a limit: 599 gives one column and 600 gives two. From
    // 900 the field grid stays at 2 while the others go to 3, and at 1200 only the video grid
    // grows to 4.
    const struct {
        int width, grades, videos, campos;
    } widths[] = {{0, 1, 1, 1},   {599, 1, 1, 1},  {600, 2, 2, 2}, {899, 2, 2, 2},
                  {900, 3, 3, 2}, {1199, 3, 3, 2}, {1200, 3, 4, 2}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.width);
        EXPECT_EQ(gradeGridColumns(w.width), w.grades);
        EXPECT_EQ(videoGridColumns(w.width), w.videos);
        EXPECT_EQ(campoGridColumns(w.width), w.campos);
    }
    EXPECT_EQ(campoIconName(QStringLiteral("science")), QStringLiteral("science"));
    EXPECT_EQ(campoIconName(QStringLiteral("people")), QStringLiteral("groups"));
    EXPECT_EQ(campoIconName(QStringLiteral("book")), QStringLiteral("menu_book"));
    // A null name gets the same icon as "book", so a field without an icon still shows one.
    EXPECT_EQ(campoIconName(QString()), QStringLiteral("menu_book"));
}

} // namespace
} // namespace tavoru
