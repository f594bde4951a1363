// The notes holder: saving, editing and clearing a student's trimester note.
#include "ObservacionProvider.h"
#include "ChangeLog.h"
#include "JsonReader.h"
#include "LocalObservacionRepository.h"
#include "ProviderTestSupport.h"
#include "RecordKinds.h"

#include <QSignalSpy>
#include <QTimeZone>

using namespace tavoru;
using namespace tavoru::test;

namespace {

const QString kKey = QStringLiteral("observaciones_trimestre");
const QString g1 = QStringLiteral("g1");
const QString a1 = QStringLiteral("a1");

// Each timed save gets its own fixed UTC minute, which makes changes of the modification time
// predictable without waiting for the clock.
QDateTime at(int minute) {
    return QDateTime(QDate(2025, 11, 20), QTime(10, minute), QTimeZone::utc());
}

// Every stored note, deleted ones included.
QList<ObservacionTrimestre> storedNotes() {
    // Before the first save there is no document and storedText gives an empty array, which is not
    // valid JSON to parse; that case becomes an empty list.
    const QByteArray text = storedText(kKey);
    return text.isEmpty() ? QList<ObservacionTrimestre>()
                          : parseRecordArray<ObservacionTrimestre, QList<ObservacionTrimestre>>(text);
}

// One note goes through its whole life here, and each step starts from the state left by the one
// before. The notification count runs 0, 1, 1, 2, 3, 3, 4: saves that change nothing leave it as
// it is.
TEST(ObservacionProviderTest, SaveEditAndClearKeepOneNoteWithOneId) {
    TempStore temp;
    ObservacionProvider provider(temp.store());
    QSignalSpy changed(&provider, &RecordProvider::changed);

    // Blank over no note: nothing to write.
    ASSERT_TRUE(provider.saveTexto(g1, a1, 1, QStringLiteral("  \n "), at(0)));
    EXPECT_FALSE(temp.store().contains(kKey));
    EXPECT_EQ(changed.count(), 0);

    ASSERT_TRUE(provider.saveTexto(g1, a1, 1, QStringLiteral("  Lee con fluidez \n"), at(1)));
    EXPECT_EQ(provider.texto(g1, a1, 1), QStringLiteral("Lee con fluidez"));
    EXPECT_EQ(provider.texto(g1, a1, 2), QString());
    ASSERT_EQ(storedNotes().size(), 1);
    // Kept for the later steps: the id has to survive the edit, the clearing and the return, while
    // the time has to move with the edit.
    const QString id = storedNotes().first().id();
    const QDateTime written = storedNotes().first().fechaModificacion();
    EXPECT_TRUE(isUuid(id));
    EXPECT_EQ(changed.count(), 1);

    // The same text again changes nothing, not even the note's time.
    const quint64 revision = temp.store().revision(kKey);
    // The trailing blank is trimmed before the comparison with the held note, so this equals the
    // text already there. An unchanged revision shows that no write took place at all.
    ASSERT_TRUE(provider.saveTexto(g1, a1, 1, QStringLiteral("Lee con fluidez "), at(2)));
    EXPECT_EQ(temp.store().revision(kKey), revision);
    EXPECT_EQ(changed.count(), 1);

    ASSERT_TRUE(provider.saveTexto(g1, a1, 1, QStringLiteral("Mejoró"), at(3)));
    ASSERT_EQ(storedNotes().size(), 1);
    EXPECT_EQ(storedNotes().first().id(), id) << "an edit keeps the note's id";
    EXPECT_NE(storedNotes().first().fechaModificacion(), written);
    EXPECT_EQ(changed.count(), 2);

    // Clearing keeps the note as a deleted mark waiting for the cloud, so the removal travels.
    const qint64 editClock = temp.store().changeLog().pendingChange(recordkinds::observaciones(), id)->clock;
    ASSERT_TRUE(provider.saveTexto(g1, a1, 1, QStringLiteral("   "), at(4)));
    EXPECT_EQ(provider.texto(g1, a1, 1), QString());
    ASSERT_EQ(storedNotes().size(), 1);
    EXPECT_EQ(storedNotes().first().id(), id);
    EXPECT_TRUE(storedNotes().first().isDeleted());
    const std::optional<PendingChange> pending =
        temp.store().changeLog().pendingChange(recordkinds::observaciones(), id);
    // Checked with ASSERT because the lines below dereference the optional.
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->removed) << "a tombstone would leave the cloud's note alive elsewhere";
    // The deletion is pending under the same id as the edit and needs a later clock than the edit
    // had.
    EXPECT_GT(pending->clock, editClock);
    EXPECT_EQ(changed.count(), 3);
    // A null string counts as blank just like the spaces used above.
    ASSERT_TRUE(provider.saveTexto(g1, a1, 1, QString(), at(5)));
    EXPECT_EQ(changed.count(), 3) << "clearing a cleared note changes nothing";

    // A new note after clearing comes back under the same id.
    ASSERT_TRUE(provider.saveTexto(g1, a1, 1, QStringLiteral("Otra vez"), at(6)));
    ASSERT_EQ(storedNotes().size(), 1);
    EXPECT_EQ(storedNotes().first().id(), id);
    EXPECT_FALSE(storedNotes().first().isDeleted());
    EXPECT_EQ(provider.texto(g1, a1, 1), QStringLiteral("Otra vez"));
    EXPECT_EQ(changed.count(), 4);
}

TEST(ObservacionProviderTest, AnOverLongNoteIsRefusedWritingNothing) {
    TempStore temp;
    ObservacionProvider provider(temp.store());
    // Five hundred of these make a QString of size 1000, so a limit compared with size() would
    // refuse the note that has to pass here.
    const QString emoji = QStringLiteral("\U0001F600"); // one character, two UTF-16 units
    // Counted in characters, after the blanks around the text are trimmed.
    ASSERT_TRUE(
        provider.saveTexto(g1, a1, 1, QStringLiteral("  ") + emoji.repeated(500) + QStringLiteral("  ")));
    EXPECT_EQ(provider.texto(g1, a1, 1), emoji.repeated(500));

    QSignalSpy changed(&provider, &RecordProvider::changed);
    const QByteArray before = storedText(kKey);
    // 501 characters is one over the limit. Trimester 1 already has a note and trimester 2 has
    // none, so both an edit and a first save are refused.
    EXPECT_FALSE(provider.saveTexto(g1, a1, 1, QString(501, QLatin1Char('a'))));
    EXPECT_FALSE(provider.saveTexto(g1, a1, 2, QString(501, QLatin1Char('a'))));
    EXPECT_EQ(storedText(kKey), before);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(provider.texto(g1, a1, 1), emoji.repeated(500));
}

} // namespace
