/*
 * Pins down the content of the built-in video catalogue: three grades, each with an opening and a
 * closing week list and three trimesters, which split into fields, categories and videos. Two
 * tests walk that structure by hand to check labels, order and list sizes. The other two go
 * through forEachVideo, which flattens the tree into (place, video) pairs, to check titles and
 * search links. The tests only read the catalogue, so they can run in any order, and a deliberate
 * change to its content means changing the numbers here too.
 */
#include "BuiltInCatalogue.h"
#include "ServicesTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace tavoru {
namespace {

// A missing key or a value that is not an array gives an empty array, so a misspelled key shows up
// as a wrong size. The result is returned by value, which lets the range loops below iterate over
// it after the temporary object passed in is gone.
QJsonArray arrayOf(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toArray();
}

// These names serve as map keys and as parts of the list paths, so they must match the catalogue's
// text exactly, accents included.
const QString kLenguajes = QStringLiteral("Lenguajes");
const QString kSaberes = QStringLiteral("Saberes y pensamiento científico");
const QString kHumano = QStringLiteral("De lo humano y lo comunitario");
const QString kEtica = QStringLiteral("Ética, naturaleza y sociedades");

// Calls `each` for every video of the catalogue with its place.
struct Place {
    int grade;    // 1-3
    QString list; // "semana_inicio", "semana_cierre" or "<trimester>/<field>/<category>"
    // Counts from 0 within its own list, unlike grade.
    int index;
};
// Visits, for each grade, the opening week, the closing week and then the trimesters, with fields
// and categories in stored order. Titles appended to a list by the callback therefore keep
// catalogue order.
template <typename F> void forEachVideo(F each) {
    const QList<QJsonObject>& grades = BuiltInCatalogue::appData();
    for (int g = 0; g < grades.size(); ++g) {
        for (const char* week : {"semana_inicio", "semana_cierre"}) {
            const QJsonArray videos = arrayOf(grades[g], week);
            for (int i = 0; i < videos.size(); ++i)
                each(Place{g + 1, QLatin1String(week), i}, videos[i].toObject());
        }
        for (const QJsonValue& trimester : arrayOf(grades[g], "trimesters")) {
            // The id is read from the data rather than from the loop position, so a wrong or
            // missing one leads to a path the title test does not find.
            const int t = trimester.toObject().value(QLatin1String("trimesterId")).toInt();
            for (const QJsonValue& field : arrayOf(trimester.toObject(), "campos_formativos")) {
                for (const QJsonValue& category : arrayOf(field.toObject(), "categories")) {
                    // Gives paths such as "2/Lenguajes/proyectos_aula". Name and category id go
                    // into one arg call, which fills both places at once, so a percent sequence
                    // inside the name would not be taken for a placeholder.
                    const QString list =
                        QStringLiteral("%1/%2/%3")
                            .arg(t)
                            .arg(field.toObject().value(QLatin1String("name")).toString(),
                                 category.toObject().value(QLatin1String("categoryId")).toString());
                    const QJsonArray videos = arrayOf(category.toObject(), "videos");
                    for (int i = 0; i < videos.size(); ++i)
                        each(Place{g + 1, list, i}, videos[i].toObject());
                }
            }
        }
    }
}

TEST(VideotecaCatalogue, GradesAndWeekLists) {
    const QList<QJsonObject>& grades = BuiltInCatalogue::appData();
    // Stops the test here on a wrong count, because the loop below indexes grades 0 to 2 directly.
    ASSERT_EQ(grades.size(), 3);
    const QStringList titles = {QStringLiteral("1er Grado"), QStringLiteral("2do Grado"),
                                QStringLiteral("3er Grado")};
    // Opening week sizes by grade; the first has twice as many videos as the others. The closing
    // week has 4 in each.
    const int opening[] = {10, 5, 5};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(grades[g].value(QLatin1String("grade")).toString(), titles[g]);
        EXPECT_EQ(grades[g].value(QLatin1String("gradeId")).toInt(), g + 1);
        EXPECT_EQ(arrayOf(grades[g], "semana_inicio").size(), opening[g]);
        EXPECT_EQ(arrayOf(grades[g], "semana_cierre").size(), 4);
        const QJsonArray trimesters = arrayOf(grades[g], "trimesters");
        ASSERT_EQ(trimesters.size(), 3);
        const QStringList labels = {QStringLiteral("1er Trimestre"), QStringLiteral("2do Trimestre"),
                                    QStringLiteral("3er Trimestre")};
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(trimesters[t].toObject().value(QLatin1String("trimester")).toString(), labels[t]);
            EXPECT_EQ(trimesters[t].toObject().value(QLatin1String("trimesterId")).toInt(), t + 1);
        }
    }
}

TEST(VideotecaCatalogue, FieldsCategoriesAndCounts) {
    // Expected icon and colour for each field name, as {icon, colorHex}. Two fields share the
    // "science" icon and differ only in colour.
    const std::map<QString, std::pair<QString, QString>> look = {
        {kLenguajes, {QStringLiteral("book"), QStringLiteral("0xFFE91E63")}},
        {kSaberes, {QStringLiteral("science"), QStringLiteral("0xFF2196F3")}},
        {kHumano, {QStringLiteral("people"), QStringLiteral("0xFF673AB7")}},
        {kEtica, {QStringLiteral("science"), QStringLiteral("0xFF4CAF50")}},
    };
    // Videos per field: {proyectos_aula, estrategias_detonadoras}.
    const std::map<QString, std::pair<int, int>> usual = {
        {kLenguajes, {5, 15}}, {kSaberes, {5, 15}}, {kHumano, {2, 6}}, {kEtica, {4, 12}}};
    // Keyed by {grade, trimester}. These two trimesters have 52 strategy videos across the four
    // fields instead of the usual 15 + 15 + 6 + 12 = 48; their project counts stay as usual.
    const std::map<std::pair<int, int>, std::map<QString, int>> strategiesExceptions = {
        {{2, 2}, {{kLenguajes, 17}, {kSaberes, 17}, {kHumano, 6}, {kEtica, 12}}},
        {{3, 2}, {{kLenguajes, 16}, {kSaberes, 16}, {kHumano, 7}, {kEtica, 13}}},
    };

    const QList<QJsonObject>& grades = BuiltInCatalogue::appData();
    // Grade and trimester count from 1 here, to match the keys of the exceptions map, hence the -
    // 1 when indexing.
    for (int g = 1; g <= 3; ++g) {
        for (int t = 1; t <= 3; ++t) {
            SCOPED_TRACE(QStringLiteral("grado %1 trimestre %2").arg(g).arg(t).toStdString());
            const QJsonArray fields =
                arrayOf(arrayOf(grades[g - 1], "trimesters")[t - 1].toObject(), "campos_formativos");
            // Collects the names as found. Comparing the whole list after the loop also catches a
            // missing, repeated or extra field, which the checks inside the loop cannot.
            QStringList order;
            for (const QJsonValue& value : fields) {
                const QJsonObject field = value.toObject();
                const QString name = field.value(QLatin1String("name")).toString();
                order.append(name);
                // Must come before the at() calls, which throw on an unknown key. The tables below
                // list the same four names, so this one check covers them too.
                ASSERT_TRUE(look.count(name)) << name.toStdString();
                EXPECT_EQ(field.value(QLatin1String("icon")).toString(), look.at(name).first);
                EXPECT_EQ(field.value(QLatin1String("colorHex")).toString(), look.at(name).second);

                const QJsonArray categories = arrayOf(field, "categories");
                // Guards the fixed indexes 0 and 1 that follow; projects must come before
                // strategies.
                ASSERT_EQ(categories.size(), 2);
                EXPECT_EQ(categories[0].toObject().value(QLatin1String("categoryId")).toString(),
                          QStringLiteral("proyectos_aula"));
                EXPECT_EQ(categories[0].toObject().value(QLatin1String("name")).toString(),
                          QStringLiteral("Videos de proyectos parciales de aula"));
                EXPECT_EQ(categories[1].toObject().value(QLatin1String("categoryId")).toString(),
                          QStringLiteral("estrategias_detonadoras"));
                EXPECT_EQ(categories[1].toObject().value(QLatin1String("name")).toString(),
                          QStringLiteral("Videos Estrategias Detonadoras"));

                // Starts from the usual count and replaces it when this trimester is listed as an
                // exception: Lenguajes in grade 2, trimester 2 expects 17 instead of 15.
                int strategies = usual.at(name).second;
                if (const auto it = strategiesExceptions.find({g, t}); it != strategiesExceptions.end())
                    strategies = it->second.at(name);
                EXPECT_EQ(arrayOf(categories[0].toObject(), "videos").size(), usual.at(name).first)
                    << name.toStdString();
                EXPECT_EQ(arrayOf(categories[1].toObject(), "videos").size(), strategies)
                    << name.toStdString();
            }
            // True for trimesters 2 and 3 of the first grade, where Saberes comes before
            // Lenguajes; the other seven trimesters start with Lenguajes.
            const bool saberesFirst = g == 1 && t > 1;
            const QStringList expected = saberesFirst ? QStringList{kSaberes, kLenguajes, kHumano, kEtica}
                                                      : QStringList{kLenguajes, kSaberes, kHumano, kEtica};
            EXPECT_EQ(order, expected);
        }
    }
}

TEST(VideotecaCatalogue, TitlesInCatalogueOrder) {
    // Titles by {grade, list path}, in the order the walk meets them.
    std::map<std::pair<int, QString>, QStringList> lists;
    int total = 0;
    forEachVideo([&](const Place& place, const QJsonObject& video) {
        lists[{place.grade, place.list}].append(video.value(QLatin1String("title")).toString());
        ++total;
    });
    // Agrees with the sizes checked above: nine trimesters of 16 project and 48 strategy videos
    // make 576, the two exceptions add 4 each, and the week lists add 20 + 12, giving 616.
    EXPECT_EQ(total, 616);

    // The number in a title runs on across trimesters while the index restarts. In grade 3,
    // Lenguajes has 15 + 16 = 31 strategies before the third trimester, so index 13 there is title
    // 45.
    struct Case {
        int grade;
        const char* list;
        int index;
        const char* title;
    };
    // First and last of lists, titles with and without a blank after the number, and odd characters.
    const Case cases[] = {
        {1, "semana_inicio", 0, "1. Nuestra Telesecundaria"},
        {1, "semana_inicio", 9, "10. Crear mi propio libro de consulta"},
        {1, "semana_cierre", 3, "4. Avances comunitarios"},
        {1, "1/Lenguajes/proyectos_aula", 0, "1. ¡Así lo siento, así te lo comparto!"},
        {1, "1/Lenguajes/estrategias_detonadoras", 0, "1.Encuentro breve de lecturas comentadas"},
        {1, "2/Saberes y pensamiento científico/proyectos_aula", 0,
         "6. El cambio de los seres vivos en el tiempo"},
        {1, "2/Lenguajes/proyectos_aula", 0, "6. Expresarte... ¡Todo un arte!"},
        {1, "3/De lo humano y lo comunitario/estrategias_detonadoras", 3, "16.Dinamicas alternativas"},
        {2, "1/Saberes y pensamiento científico/proyectos_aula", 3, "4. Modelos and representaciones"},
        {2, "2/Lenguajes/proyectos_aula", 1, "7. Manos a la obra…de arte"},
        {2, "2/Lenguajes/estrategias_detonadoras", 1,
         "17. Textos literarios de autores locales y nacionales."},
        {2, "2/Saberes y pensamiento científico/estrategias_detonadoras", 16, "32. Debate breve"},
        {3, "2/Ética, naturaleza y sociedades/estrategias_detonadoras", 5, "18. Mapa ilustrado."},
        {3, "3/Lenguajes/estrategias_detonadoras", 13, "45. Juego de “caras y gestos”"},
        {3, "3/Ética, naturaleza y sociedades/estrategias_detonadoras", 11, "37. Discurso en estrado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A path that is not in the catalogue creates an empty list here, so the size check below
        // fails instead of the index going out of range.
        const QStringList& titles = lists[{c.grade, QString::fromUtf8(c.list)}];
        ASSERT_LT(c.index, titles.size());
        EXPECT_EQ(titles[c.index], QString::fromUtf8(c.title));
    }
    // The last list of a grade ends the catalogue: nothing follows the last title.
    const QStringList& last =
        lists[{3, QStringLiteral("3/Ética, naturaleza y sociedades/estrategias_detonadoras")}];
    // With 12 titles, index 11 checked above, number 37, is the final one.
    EXPECT_EQ(last.size(), 12);
}

TEST(VideotecaCatalogue, EveryUrlSearchesForItsTitle) {
    // Would pass without checking anything if the walk found no videos; the total in the previous
    // test rules that out. A failed ASSERT leaves just this callback, so the remaining videos are
    // still checked.
    forEachVideo([](const Place& place, const QJsonObject& video) {
        const QString title = video.value(QLatin1String("title")).toString();
        const QString text = video.value(QLatin1String("url")).toString();
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3").arg(place.grade).arg(place.list).arg(place.index).toStdString());
        ASSERT_FALSE(title.isEmpty());
        EXPECT_EQ(text, BuiltInCatalogue::searchUrl(title));
        // Read back independently of the builder: a valid https search whose query is the title.
        const QUrl url(text, QUrl::StrictMode);
        // Strict parsing refuses a link with characters that should have been encoded, where the
        // tolerant mode would repair them and hide the mistake.
        ASSERT_TRUE(url.isValid()) << text.toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_EQ(url.host(), QStringLiteral("www.youtube.com"));
        EXPECT_EQ(url.path(), QStringLiteral("/results"));
        // Full decoding is needed to compare with the raw title, since the default leaves some
        // characters percent-encoded. QUrlQuery does not turn "+" into a blank, so blanks have to
        // be encoded as %20.
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("search_query"), QUrl::FullyDecoded), title);
    });
}

} // namespace
} // namespace tavoru
