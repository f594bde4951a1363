// The video library: the start screen, the drill-down of a grade and opening videos.
#include "GradeContentPage.h"
#include "GuiFixture.h"
#include "Icons.h"
#include "ThumbnailLoader.h"
#include "VideotecaCards.h"
#include "VideotecaNemPage.h"
#include "VideotecaService.h"

#include <QBuffer>
#include <QDir>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Drives the library through real clicks and looks widgets up only on the page on top of the
// navigator. The same helpers therefore read the library first and the grade page once a card has
// pushed it, and a test has to pop back before it can find grade cards again.
class VideotecaPagesTest : public GuiFixture {
protected:
    void SetUp() override {
        // Stills are asked of a loopback port where nothing listens: no test reaches the network.
        harness->scope().thumbnails().setStillBase(QUrl(QStringLiteral("http://127.0.0.1:9")));
    }

    QWidget* top() { return harness->navigator().top(); }

    // A catalogue the library reads as a fresh download.
    void seedCatalogue(const QByteArray& json) {
        // Call this before openLibrary. The text and its download time go in together, as the time
        // of now is what makes the text count as fresh.
        store().setText(QString(VideotecaService::kCacheKey), json);
        store().setText(QString(VideotecaService::kLastDownloadKey),
                        QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8());
    }

    VideotecaNemPage* openLibrary() {
        auto* page = new VideotecaNemPage(harness->scope());
        harness->navigator().push(page);
        // EXPECT and not ASSERT, because the bare return in ASSERT does not compile in a function
        // that returns a value. The page is handed back even when the wait runs out.
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }

    // Returns a snapshot in reading order, so value(0) is the top left widget. Look widgets up
    // again after a click that changes the panel, since the old pointers may belong to replaced
    // widgets.
    template <typename T = QWidget> QList<T*> shown(const QString& objectName) {
        QList<T*> result;
        for (T* widget : top()->findChildren<T*>(objectName)) {
            if (widget->isVisible())
                result.append(widget);
        }
        std::sort(result.begin(), result.end(), [](QWidget* a, QWidget* b) {
            // Window coordinates make cards from different containers comparable; their own
            // positions are relative to their parents.
            const QPoint pa = a->mapTo(a->window(), QPoint()), pb = b->mapTo(b->window(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return result;
    }
    // A widget without the property adds an empty string, so the list still has one entry per
    // visible widget.
    QStringList names(const QString& objectName, const char* property) {
        QStringList result;
        for (QWidget* widget : shown(objectName))
            result.append(widget->property(property).toString());
        return result;
    }
    // Gives the first match in reading order, or null when there is none; click turns that null
    // into a test failure.
    QWidget* named(const QString& objectName, const char* property, const QString& value) {
        for (QWidget* widget : shown(objectName)) {
            if (widget->property(property).toString() == value)
                return widget;
        }
        return nullptr;
    }
    // Clicks and lets the panel rebuild.
    static void click(QWidget* widget) {
        // A failure here leaves only this helper. The test goes on, and its next expectation shows
        // the state the click did not change.
        ASSERT_NE(widget, nullptr);
        // Aims at the centre: a widget of 300 by 180 is clicked at (150, 90).
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        QCoreApplication::processEvents();
    }
    // A picture of the screen on top into TAVORU_SHOTS_DIR, when it names a folder.
    void shot(const QString& name) {
        // Without the variable the helper does nothing, so ordinary runs write no files.
        const QString dir = qEnvironmentVariable("TAVORU_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        // The screen fades in when pushed.
        ASSERT_TRUE(waitUntil([&] { return top()->graphicsEffect() == nullptr; }));
        // Saving does not create folders, so the directory must already exist. The name
        // "library-1100" becomes library-1100.png in it.
        ASSERT_TRUE(top()->grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
    QString panelTitle() {
        const QList<QLabel*> titles = shown<QLabel>(QStringLiteral("panelTitle"));
        // The placeholder lets a test compare titles directly, even when the panel has none.
        return titles.isEmpty() ? QStringLiteral("<none>") : titles.first()->text();
    }
};

// No catalogue is seeded, so the page falls back to the built-in one. Each grade is then walked
// from its card to a video and back to the library.
TEST_F(VideotecaPagesTest, GradeCardsOpenTheirGradeAndDrillDownToVideos) {
    auto* library = new VideotecaNemPage(harness->scope());
    harness->navigator().push(library);
    // Checked right after the push, before a wait lets the event loop finish the load.
    ASSERT_TRUE(library->isLoading());
    // While the catalogue is being fetched a grade card is no way in.
    click(shown(QStringLiteral("gradeCard")).value(0));
    EXPECT_EQ(top(), library);
    ASSERT_TRUE(waitUntil([&] { return !library->isLoading(); }));

    EXPECT_TRUE(showsText(library, QStringLiteral("Videos Destacados")));
    EXPECT_EQ(
        names(QStringLiteral("gradeCard"), "title"),
        QStringList({QStringLiteral("1er Grado"), QStringLiteral("2do Grado"), QStringLiteral("3er Grado")}));
    // Featured videos open nothing.
    for (QWidget* featured : shown(QStringLiteral("videoCard")))
        click(featured);
    EXPECT_TRUE(dialogs().openedUrls.isEmpty());

    for (const QString& grade :
         {QStringLiteral("1er Grado"), QStringLiteral("2do Grado"), QStringLiteral("3er Grado")}) {
        // Adds the grade's name to each failure in this round, since all three rounds share the
        // same lines.
        SCOPED_TRACE(grade.toStdString());
        click(named(QStringLiteral("gradeCard"), "title", grade));
        auto* page = qobject_cast<GradeContentPage*>(top());
        // A click that opened nothing would leave the library on top, the cast would give null and
        // the test stops here.
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(showsText(page, grade));
        EXPECT_EQ(names(QStringLiteral("periodEntry"), "period"),
                  QStringList({QStringLiteral("Semana de inicio"), QStringLiteral("1er Trimestre"),
                               QStringLiteral("2do Trimestre"), QStringLiteral("3er Trimestre"),
                               QStringLiteral("Semana de cierre")}));
        // With no period chosen yet, the panel holds only the hint to pick one.
        EXPECT_EQ(shown(QStringLiteral("periodHint")).size(), 1);

        click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("2do Trimestre")));
        // The entry is looked up afresh, because the click may have rebuilt the widgets it was
        // found among.
        EXPECT_TRUE(named(QStringLiteral("periodEntry"), "period", QStringLiteral("2do Trimestre"))
                        ->property("selected")
                        .toBool());
        EXPECT_EQ(panelTitle(), QStringLiteral("Campos Formativos"));
        EXPECT_EQ(shown(QStringLiteral("campoCard")).size(), 4);
        click(named(QStringLiteral("campoCard"), "name", QStringLiteral("Lenguajes")));
        EXPECT_EQ(panelTitle(), QStringLiteral("Categorías de contenido"));
        // The category level repeats the choices made so far, period first and then campo.
        EXPECT_TRUE(showsText(page, QStringLiteral("2do Trimestre • Lenguajes")));
        click(
            named(QStringLiteral("categoryCard"), "name", QStringLiteral("Videos Estrategias Detonadoras")));
        // At the video level the title is the chosen category's own name.
        EXPECT_EQ(panelTitle(), QStringLiteral("Videos Estrategias Detonadoras"));
        const QList<VideoCard*> videos = shown<VideoCard>(QStringLiteral("videoCard"));
        ASSERT_FALSE(videos.isEmpty());
        // The built-in catalogue links to searches: no still is asked for, the placeholder is drawn.
        for (VideoCard* video : videos)
            EXPECT_FALSE(video->showsThumbnail());
        // The count belongs to the loader and not to the page, so in the third round it still
        // covers the two grades before.
        EXPECT_EQ(harness->scope().thumbnails().requestsMade(), 0);

        // A video opens its own link through the system.
        dialogs().openedUrls.clear();
        click(videos.first());
        // The list was emptied just before the click, so one entry means this click and not an
        // earlier round's.
        ASSERT_EQ(dialogs().openedUrls.size(), 1);
        EXPECT_EQ(dialogs().openedUrls.first(), QUrl(videos.first()->property("url").toString()));
        EXPECT_TRUE(dialogs().openedUrls.first().toString().startsWith(QStringLiteral("https://")));

        // The next round looks for grade cards on the top page, so the library has to be back
        // there first.
        harness->navigator().pop();
        ASSERT_EQ(top(), library);
    }
}

// A single grade with a gap at each level: no closing week, a trimester with an empty campo list,
// a campo without a "categories" key and a category with an empty video list. The opening week
// holds three kinds of link: one with a video identifier followed by another parameter, one that
// is not a web link and one to another site.
const QByteArray kCatalogue = R"json([{
  "grade": "1er Grado", "gradeId": 1,
  "semana_inicio": [
    {"title": "Con miniatura", "url": "https://www.youtube.com/watch?v=abcDEF12345&t=3"},
    {"title": "Enlace peligroso", "url": "javascript:alert(1)"
},
    {"title": "Otro sitio", "url": "https://example.com/clase"}
  ],
  "trimesters": [
    {"trimester": "1er Trimestre", "trimesterId": 1, "campos_formativos": [
      {"name": "Lenguajes", "icon": "book", "colorHex": "0xFFE91E63", "categories": [
        {"categoryId": "vacia", "name": "Sin videos", "videos": []}]},
      {"name": "Sin categorías", "icon": "people"}]},
    {"trimester": "2do Trimestre", "trimesterId": 2, "campos_formativos": []}
  ]
}])json";

// Visits each empty level of kCatalogue in turn, and checks that the back button climbs one level
// while a change of period drops the whole path.
TEST_F(VideotecaPagesTest, EmptyLevelsShowProximamenteAndAnotherPeriodResetsTheDrillDown) {
    seedCatalogue(kCatalogue);
    VideotecaNemPage* library = openLibrary();

    // A grade the catalogue lacks opens with nothing to choose.
    click(named(QStringLiteral("gradeCard"), "title", QStringLiteral("3er Grado")));
    // The grade page is pushed even though the catalogue has only the first grade.
    ASSERT_NE(top(), library);
    EXPECT_TRUE(shown(QStringLiteral("periodEntry")).isEmpty());
    EXPECT_TRUE(showsText(top(), QStringLiteral("Trimestres")));
    EXPECT_EQ(shown(QStringLiteral("proximamente")).size(), 1);
    // There is no period to select here, so the hint stays beside the notice.
    EXPECT_EQ(shown(QStringLiteral("periodHint")).size(), 1);
    harness->navigator().pop();

    click(named(QStringLiteral("gradeCard"), "title", QStringLiteral("1er Grado")));
    // No closing week in this grade: no entry for it.
    EXPECT_EQ(names(QStringLiteral("periodEntry"), "period"),
              QStringList({QStringLiteral("Semana de inicio"), QStringLiteral("1er Trimestre"),
                           QStringLiteral("2do Trimestre")}));
    // This trimester's campo list is empty: the level keeps its title and shows the notice in
    // place of cards.
    click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("2do Trimestre")));
    EXPECT_EQ(panelTitle(), QStringLiteral("Campos Formativos"));
    EXPECT_EQ(shown(QStringLiteral("proximamente")).size(), 1);

    click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("1er Trimestre")));
    // This campo has no "categories" key at all, and is expected to look the same as an empty
    // list.
    click(named(QStringLiteral("campoCard"), "name", QStringLiteral("Sin categorías")));
    EXPECT_EQ(panelTitle(), QStringLiteral("Categorías de contenido"));
    EXPECT_EQ(shown(QStringLiteral("proximamente")).size(), 1);
    // value(0) yields null on an empty list, so an absent button fails inside click instead of
    // reading out of range.
    click(shown(QStringLiteral("volverButton")).value(0));
    EXPECT_EQ(panelTitle(), QStringLiteral("Campos Formativos"));

    click(named(QStringLiteral("campoCard"), "name", QStringLiteral("Lenguajes")));
    click(named(QStringLiteral("categoryCard"), "name", QStringLiteral("Sin videos")));
    EXPECT_EQ(panelTitle(), QStringLiteral("Sin videos"));
    EXPECT_EQ(shown(QStringLiteral("proximamente")).size(), 1);
    click(shown(QStringLiteral("volverButton")).value(0));
    // One step up from the videos is the category list, not the campo list.
    EXPECT_EQ(panelTitle(), QStringLiteral("Categorías de contenido"));
    // Enters the category again so that the change of period starts from the deepest level.
    click(named(QStringLiteral("categoryCard"), "name", QStringLiteral("Sin videos")));

    // Another period while a category is shown goes back to that period's top level.
    click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("Semana de inicio")));
    // A week has no campos or categories, so its videos appear directly under its own name.
    EXPECT_EQ(panelTitle(), QStringLiteral("Semana de inicio"));
    EXPECT_EQ(shown(QStringLiteral("videoCard")).size(), 3);
    click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("1er Trimestre")));
    // The earlier path through "Lenguajes" and "Sin videos" is forgotten, so the trimester starts
    // again at its campos.
    EXPECT_EQ(panelTitle(), QStringLiteral("Campos Formativos"));
}

// Follows the three links of the opening week, first for their stills and then for what a click
// does. The still base is the closed port from SetUp, so the one request made has to fail.
TEST_F(VideotecaPagesTest, VideosOpenOnlyWebLinksAndAFailedStillKeepsThePlaceholder) {
    seedCatalogue(kCatalogue);
    openLibrary();
    click(named(QStringLiteral("gradeCard"), "title", QStringLiteral("1er Grado")));
    click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("Semana de inicio")));

    auto* withId = qobject_cast<VideoCard*>(
        named(QStringLiteral("videoCard"), "title", QStringLiteral("Con miniatura")));
    ASSERT_NE(withId, nullptr);
    // Taken by reference from the scope, so the counts and failures read below are those of the
    // loader SetUp configured.
    ThumbnailLoader& loader = harness->scope().thumbnails();
    // Only the link with a video identifier asks for a still; nobody answers it.
    EXPECT_EQ(loader.requestsMade(), 1);
    // The refusal arrives through the event loop. Checking the placeholder before the loader has
    // recorded the failure would pass merely because no answer had come yet.
    ASSERT_TRUE(waitUntil([&] { return loader.hasFailed(QStringLiteral("abcDEF12345")); }, 20000));
    EXPECT_FALSE(withId->showsThumbnail());
    // Only the path is compared, since the host is the loopback base. The identifier ends at the
    // "&", so "t=3" is not part of it.
    EXPECT_EQ(loader.stillUrl(QStringLiteral("abcDEF12345")).path(),
              QStringLiteral("/vi/abcDEF12345/hqdefault.jpg"));

    click(withId);
    ASSERT_EQ(dialogs().openedUrls.size(), 1);
    // The link is opened whole, with the "t=3" that the still's address leaves out.
    EXPECT_EQ(dialogs().openedUrls.first(),
              QUrl(QStringLiteral("https://www.youtube.com/watch?v=abcDEF12345&t=3")));
    click(named(QStringLiteral("videoCard"), "title", QStringLiteral("Otro sitio")));
    ASSERT_EQ(dialogs().openedUrls.size(), 2);
    // Read before the refused link is clicked, so it covers exactly the two successful opens.
    EXPECT_TRUE(harness->snack().isEmpty());

    // A link of another scheme never reaches the system.
    click(named(QStringLiteral("videoCard"), "title", QStringLiteral("Enlace peligroso")));
    // Still two, the same as before the click.
    EXPECT_EQ(dialogs().openedUrls.size(), 2);
    EXPECT_EQ(harness->snack(), QStringLiteral("Could not open video: javascript:alert(1)"));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);

    // The system failing to open a web link is reported the same way.
    dialogs().urlsOpen = false;
    // The same card opened without a message above, so the only difference now is the system's
    // refusal.
    click(named(QStringLiteral("videoCard"), "title", QStringLiteral("Otro sitio")));
    EXPECT_EQ(harness->snack(), QStringLiteral("Could not open video: https://example.com/clase"));
}

// Runs a small image server inside the test's own event loop, so the waits below serve the request
// as well as receive the answer. The server must listen and the still base must point at it before
// the library is opened.
TEST_F(VideotecaPagesTest, AStillThatArrivesReplacesThePlaceholderAndIsFetchedOnce) {
    // A loopback image host answering every request with one small picture.
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x60, 0xA0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here. The encoded bytes
    // end up in png.
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    QTcpServer host;
    // No port is given, so the system picks a free one; serverPort reads it back below.
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
    QStringList requests;
    QObject::connect(&host, &QTcpServer::newConnection, &host, [&] {
        QTcpSocket* socket = host.nextPendingConnection();
        // The socket is captured by value because the local pointer is gone when data arrives. The
        // byte array and the request list live in the test body and are taken by reference.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            const QByteArray request = socket->readAll();
            // Keeps only the request line, the text before the first line break, which is what the
            // test compares later.
            requests.append(QString::fromLatin1(request.left(request.indexOf("\r\n"))));
            // The length is that of the encoded picture, and the blank line ends the headers
            // before its bytes.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                QByteArray::number(png.size()) + "\r\n\r\n" + png);
            // Closes only after the pending bytes are written, so the picture is not cut off.
            socket->disconnectFromHost();
        });
    });
    // Replaces the closed port set in SetUp.
    harness->scope().thumbnails().setStillBase(
        QUrl(QStringLiteral("http://127.0.0.1:%1").arg(host.serverPort())));

    seedCatalogue(kCatalogue);
    openLibrary();
    click(named(QStringLiteral("gradeCard"), "title", QStringLiteral("1er Grado")));
    click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("Semana de inicio")));
    // Finds the card anew on each call, because changing the period rebuilds the panel and a kept
    // pointer could be stale.
    auto withId = [&] {
        return qobject_cast<VideoCard*>(
            named(QStringLiteral("videoCard"), "title", QStringLiteral("Con miniatura")));
    };
    // The null check comes first, as the card may not be there at each poll.
    ASSERT_TRUE(waitUntil([&] { return withId() && withId()->showsThumbnail(); }));
    // Comparing the whole list checks both the path asked for and that it was asked for once.
    EXPECT_EQ(requests, QStringList({QStringLiteral("GET /vi/abcDEF12345/hqdefault.jpg HTTP/1.1")}));
    // This link has no video identifier, so its card keeps the placeholder while its neighbour
    // gets a picture.
    EXPECT_FALSE(
        qobject_cast<VideoCard*>(named(QStringLiteral("videoCard"), "title", QStringLiteral("Otro sitio")))
            ->showsThumbnail());

    // Coming back to the period draws the kept picture at once, without asking again.
    click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("1er Trimestre")));
    click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("Semana de inicio")));
    ASSERT_NE(withId(), nullptr);
    // There is no wait before this check, so a picture that came later through the event loop
    // would fail it.
    EXPECT_TRUE(withId()->showsThumbnail());
    EXPECT_EQ(harness->scope().thumbnails().requestsMade(), 1);
}

// Checks that the icon font knows each name listed, then walks the same path at two window sizes
// and compares the column counts.
TEST_F(VideotecaPagesTest, GridsFollowTheWindowWidthAndIconsExist) {
    for (const char* name :
         {"flag", "calendar_month", "check_circle", "science", "groups", "menu_book", "arrow_forward",
          "arrow_forward_ios", "arrow_back", "video_library", "smart_display", "touch_app", "school"})
        EXPECT_TRUE(materialIconFont().hasIcon(QString::fromLatin1(name))) << name;

    // Each row pairs a window size with the grade columns expected at it; the tag labels failures
    // and picture names.
    const struct {
        QSize size;
        int gradeColumns;
        const char* tag;
    } sizes[] = {{QSize(1100, 900), 3, "1100"}, {QSize(800, 600), 2, "800"}};
    // One library page serves both sizes and is resized in place, so the grid has to rearrange its
    // existing cards.
    VideotecaNemPage* library = openLibrary();
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.tag);
        harness->shell->resize(s.size);
        // The new size reaches the page through the layout, not within the resize call itself.
        // Reading the columns before that could give the previous round's count.
        ASSERT_TRUE(waitUntil([&] { return library->width() == s.size.width(); }));
        QCoreApplication::processEvents();
        auto* grid = library->findChild<CardGrid*>(QStringLiteral("gradeGrid"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->columns(), s.gradeColumns);
        for (QWidget* card : shown(QStringLiteral("gradeCard")))
            EXPECT_GE(card->height(), 180);
        shot(QStringLiteral("library-%1").arg(QLatin1String(s.tag)));

        click(named(QStringLiteral("gradeCard"), "title", QStringLiteral("2do Grado")));
        click(named(QStringLiteral("periodEntry"), "period", QStringLiteral("1er Trimestre")));
        shot(QStringLiteral("campos-%1").arg(QLatin1String(s.tag)));
        click(named(QStringLiteral("campoCard"), "name", QStringLiteral("Lenguajes")));
        click(named(QStringLiteral("categoryCard"), "name",
                    QStringLiteral("Videos de proyectos parciales de aula")));
        auto* videos = top()->findChild<CardGrid*>(QStringLiteral("videosGrid"));
        ASSERT_NE(videos, nullptr);
        // The side list keeps 320 pixels; what is left decides the columns.
        EXPECT_EQ(videos->columns(), s.size.width() >= 1100 ? 2 : 1);
        shot(QStringLiteral("videos-%1").arg(QLatin1String(s.tag)));
        // Puts the library back on top, where the next round resizes it and looks for its grade
        // cards.
        harness->navigator().pop();
    }
}

} // namespace
