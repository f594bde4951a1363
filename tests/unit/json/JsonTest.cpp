#include "JsonReader.h"
#include "JsonWriter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavoru;

TEST(JsonWriter, WritesCompactOrderedTextWithExactNumbers) {
    QByteArray out;
    JsonWriter writer(out);
    writer.beginArray()
        .beginObject()
        .key("zeta")
        .value(QStringLiteral("Á \"ñ\"\\\n\t\x01 🦜"))
        .key("alfa")
        .null()
        .key("n")
        .value(9.0)
        .key("m")
        .value(8.5)
        .key("tiny")
        .value(1e-7)
        .key("i")
        .value(qint64(-3))
        .key("b")
        .value(true)
        .key("lista")
        .beginArray()
        .value(0.1)
        .value(std::optional<QString>())
        .endArray()
        .endObject()
        .beginObject()
        .endObject()
        .endArray();
    EXPECT_EQ(
        out,
        QByteArray(
            R"([{"zeta":"Á \"ñ\"\\\n\t\u0001 🦜","alfa":null,"n":9.0,"m":8.5,"tiny":1e-07,"i":-3,"b":true,)"
            R"("lista":[0.1,null]},{}])"));
    EXPECT_THROW(writer.value(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST(JsonWriter, DoublesReadBackExactly) {
    for (double value : {0.1, 1.0 / 3.0, 9.95, 1e300, -0.0, 123456789.125}) {
        const QByteArray text = formatJsonDouble(value);
        EXPECT_EQ(text.toDouble(), value) << text.constData();
        EXPECT_TRUE(text.contains('.') || text.contains('e')) << text.constData();
    }
}

TEST(JsonReader, TypedAccessorsAndKeyOrder) {
    const JsonDocument document = JsonDocument::parse(
        R"({"t":"Ñu","n":null,"b":false,"i":7,"d":9,"f":8.5,"s":"2025-09-01T08:30:00Z","o":{"z":1,"a":2}})");
    const JsonObject object = document.object();
    EXPECT_EQ(object.requiredString("t"), QStringLiteral("Ñu"));
    EXPECT_FALSE(object.optionalString("n").has_value());
    EXPECT_FALSE(object.optionalString("missing").has_value());
    EXPECT_TRUE(object.booleanOr("n", true));
    EXPECT_FALSE(object.booleanOr("b", true));
    EXPECT_EQ(object.requiredInteger("i"), 7);
    EXPECT_EQ(object.requiredNumber("d"), 9.0);
    EXPECT_EQ(object.requiredNumber("f"), 8.5);
    EXPECT_EQ(object.requiredDateTime("s"), QDateTime(QDate(2025, 9, 1), QTime(8, 30), Qt::UTC));
    EXPECT_EQ(object.firstPresent({"x", "n", "t"}), "n");
    EXPECT_EQ(object.toJson(), QByteArray(R"({"t":"Ñu","n":null,"b":false,"i":7,"d":9,"f":8.5,)"
                                          R"("s":"2025-09-01T08:30:00Z","o":{"z":1,"a":2}})"));

    // Wrong types fail instead of reading as a default.
    EXPECT_THROW(object.requiredString("i"), RecordFormatError);
    EXPECT_THROW(object.optionalString("b"), RecordFormatError);
    EXPECT_THROW(object.booleanOr("t", false), RecordFormatError);
    EXPECT_THROW(object.requiredInteger("f"), RecordFormatError);
    EXPECT_THROW(object.requiredNumber("t"), RecordFormatError);
    EXPECT_THROW(object.requiredString("missing"), RecordFormatError);
    EXPECT_THROW(object.requiredDateTime("t"), RecordFormatError);
}

TEST(JsonReader, RejectsUnusableDocuments) {
    for (const char* text : {"", "no es json", "[{\"a\":1},", "{\"a\":1} x", "[1]", "[{}, []]", "{}",
                             "\"texto\"", "[{\"a\":\"\xff\"}]"}) {
        EXPECT_THROW(
            {
                const JsonDocument document = JsonDocument::parse(QByteArray(text));
                document.forEachObject([](const JsonObject&) {});
            },
            RecordFormatError)
            << text;
    }
    const JsonDocument empty = JsonDocument::parse("[]");
    int count = 0;
    empty.forEachObject([&](const JsonObject&) { ++count; });
    EXPECT_EQ(count, 0);
}

TEST(JsonReader, RefusesNestingDeeperThanAnyRecord) {
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    EXPECT_NO_THROW(JsonDocument::parse(nested(int(JsonDocument::kMaxDepth))));
    for (const int depth : {int(JsonDocument::kMaxDepth) + 1, 100000})
        EXPECT_THROW(JsonDocument::parse(nested(depth)), RecordFormatError) << depth;
    // Deep inside a value of an otherwise ordinary record.
    QByteArray record = "[{\"id\":\"a\",\"datos\":";
    for (int i = 0; i < 100000; ++i)
        record += "{\"a\":";
    record += "1" + QByteArray(100000, '}') + "}]";
    EXPECT_THROW(JsonDocument::parse(record), RecordFormatError);
}
