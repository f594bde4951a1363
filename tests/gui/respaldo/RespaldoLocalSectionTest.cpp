// The settings' "Respaldo local": saving a backup file, restoring one, and the restore points.
#include "RespaldoLocalSection.h"
#include "AlumnoProvider.h"
#include "BackupService.h"
#include "CentroTrabajoProvider.h"
#include "ChangeLog.h"
#include "GrupoProvider.h"
#include "GuiFixture.h"
#include "KeyValueStore.h"
#include "RecordKinds.h"
#include "SettingsTexts.h"
#include "SyncTexts.h"
#include "Uuid.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

using Snapshot = QList<std::pair<QString, StoreValue>>;

// Drives the backup section through real mouse clicks, with file dialogs and confirmations
// answered from queues filled before the click. The tests seed the store through the providers,
// keep a snapshot of it, run the action, and then compare the store, the list of restore points,
// the snack bar and the questions asked. Two signal spies record what the section asks of its
// surroundings: a restart, and a busy state going on or off. The results are checked right after
// the click, because the work runs inside it; rebuilt rows are the exception and are waited for.
class RespaldoLocalSectionTest : public GuiFixture {
protected:
    RespaldoLocalSectionTest()
        : GuiFixture(QSize(900, 900)) {}

    // Child of the page built in SetUp, so the fixture does not delete it; it is valid only while
    // that page lives.
    RespaldoLocalSection* section = nullptr;
    // Held by pointer because a QSignalSpy needs its sender when constructed, and the section does
    // not exist until SetUp runs.
    std::unique_ptr<QSignalSpy> restarts;
    std::unique_ptr<QSignalSpy> busy;

    // Runs before each test and is also called by hand in the test that restarts the fixture, so
    // it has to renew everything that refers to the section: the pointer and both spies, whose
    // counts then begin at zero.
    void SetUp() override {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        section = new RespaldoLocalSection(scope(), page);
        layout->addWidget(section);
        layout->addStretch();
        harness->navigator().push(page);
        // The click and row helpers look for visible widgets, so a test that began before the page
        // was shown would find nothing.
        ASSERT_TRUE(waitUntil([&] { return section->isVisible(); }));
        restarts = std::make_unique<QSignalSpy>(section, &RespaldoLocalSection::restartRequested);
        busy = std::make_unique<QSignalSpy>(section, &RespaldoLocalSection::busyRequested);
    }

    // Comparing two snapshots compares keys, values and their order, so one altered or missing
    // record makes them differ.
    Snapshot snapshot() { return store().documentEntries(); }
    QString path(const QString& name) const { return services->temp.dir() + QLatin1Char('/') + name; }
    SnackKind snackKind() { return harness->shell->snackBar().currentKind(); }

    // One school with one group of `alumnos` students, through the holders as the screens add them.
    void seedSchool(const QString& nombre, int alumnos) {
        // Fresh ids on each call make a second seedSchool add another school beside the first
        // instead of overwriting it. The ids also form the chain: the group carries the school's
        // id and the students carry the group's.
        const CentroTrabajo centro(newUuid(), nombre, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        scope().get<CentroTrabajoProvider>().addCentro(centro);
        const Grupo grupo(newUuid(), centro.id(), QStringLiteral("1"), QStringLiteral("A"),
                          QStringLiteral("2025-2026"));
        scope().get<GrupoProvider>().addGrupo(grupo);
        // The index keeps the students distinguishable: with alumnos = 2 they are M-0 "Alumno 0"
        // and M-1 "Alumno 1".
        for (int i = 0; i < alumnos; ++i) {
            scope().get<AlumnoProvider>().addAlumno(
                Alumno(newUuid(), grupo.id(), QStringLiteral("M-%1").arg(i), QStringLiteral("Pérez"),
                       std::nullopt, QStringLiteral("Alumno %1").arg(i), QStringLiteral("Femenino"), 12,
                       QStringLiteral("Participa"), std::nullopt));
        }
    }

    // Returns the rows from top to bottom as the user sees them. Rows that exist but are not shown
    // are left out, so the size can be compared with the number of points listed.
    QList<QWidget*> pointRows() {
        QList<QWidget*> rows;
        for (QWidget* row : section->findChildren<QWidget*>(QStringLiteral("restorePointRow"))) {
            if (row->isVisible())
                rows.append(row);
        }
        // findChildren follows the object tree, not the layout. Mapping each origin to the window
        // gives the rows a common coordinate system, whatever their parents are.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return rows;
    }
    // A missing label gives an empty string, so the comparison in the test fails with a message
    // instead of crashing on a null pointer.
    static QString textOf(QWidget* row, const char* objectName) {
        auto* label = row->findChild<QLabel*>(QString::fromLatin1(objectName));
        return label ? label->text() : QString();
    }

    // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
    // checks.
    void click(const char* objectName) {
        auto* tile = findVisible(section, QString::fromLatin1(objectName));
        ASSERT_NE(tile, nullptr) << objectName;
        // Presses near the left edge, halfway down, so the tile must react over its whole width
        // and not just at its centre.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(8, tile->height() / 2));
    }
    // Both answers are queued before the click because the dialogs are asked while the click is
    // being handled. If the section never asks for confirmation, that answer stays queued and the
    // test has to clear it.
    void restoreFile(const QString& filePath, bool confirmed) {
        dialogs().openFileAnswers.push_back(filePath);
        dialogs().confirmAnswers.push_back(confirmed);
        click("restaurarRespaldoTile");
    }
    // Nothing of the store nor of the restore points changed, and the page was not told to restart.
    void expectNothingChanged(const Snapshot& before) {
        // Expects an empty list of restore points, so it suits tests that have created none
        // themselves.
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(services->services.restorePoints.list().isEmpty());
        EXPECT_EQ(restarts->count(), 0);
    }
};

TEST_F(RespaldoLocalSectionTest, SavesABackupFileThatReadsBackUnderTodaysName) {
    seedSchool(QStringLiteral("Benito Juárez"), 2);
    // The chosen name differs from the suggested one, which shows that the file goes where the
    // dialog answered and not where the section proposed.
    const QString target = path(QStringLiteral("mi-respaldo.json"));
    dialogs().saveFileAnswers.push_back(target);
    click("guardarRespaldoTile");

    ASSERT_EQ(dialogs().saveFileRequests.size(), 1);
    // The suggestion carries today's date in ISO form, for example
    // tavoru-respaldo-2026-03-02.json.
    EXPECT_TRUE(dialogs().saveFileRequests.first().endsWith(
        QStringLiteral("/tavoru-respaldo-%1.json").arg(QDate::currentDate().toString(Qt::ISODate))))
        << dialogs().saveFileRequests.first().toStdString();
    const BackupContents contents = BackupService::readFile(target);
    const BackupSummary summary = BackupService::summarize(contents);
    EXPECT_EQ(summary.escuelas, 1);
    EXPECT_EQ(summary.grupos, 1);
    EXPECT_EQ(summary.alumnos, 2);
    EXPECT_EQ(snackKind(), SnackKind::Success);
    EXPECT_TRUE(snack().contains(QStringLiteral("mi-respaldo.json"))) << snack().toStdString();

    // Cancelling the dialog writes nothing and says nothing.
    const QString before = snack();
    click("guardarRespaldoTile");
    EXPECT_EQ(snack(), before);

    // "Abrir carpeta" shows the folder that holds the backup; when the system cannot, it says so.
    ASSERT_NE(snackAction(), nullptr);
    EXPECT_EQ(snackAction()->text(), QStringLiteral("Abrir carpeta"));
    dialogs().foldersOpen = false;
    QTest::mouseClick(snackAction(), Qt::LeftButton);
    EXPECT_EQ(dialogs().openedFolders, QStringList{services->temp.dir()});
    EXPECT_EQ(snackKind(), SnackKind::Error);
    EXPECT_EQ(snack(), QStringLiteral("No se pudo abrir la carpeta %1.")
                           .arg(QDir::toNativeSeparators(services->temp.dir())));
    EXPECT_EQ(snackAction(), nullptr);

    // A place that cannot be written says why, in red, with nothing to open.
    QFile blocker(path(QStringLiteral("archivo")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs().saveFileAnswers.push_back(path(QStringLiteral("archivo/respaldo.json")));
    click("guardarRespaldoTile");
    EXPECT_EQ(snackKind(), SnackKind::Error);
    // Checks the prefix alone, since the rest is the reason for the failure.
    EXPECT_TRUE(snack().startsWith(QStringLiteral("No se pudo guardar el respaldo: ")))
        << snack().toStdString();
    EXPECT_EQ(snackAction(), nullptr);
    EXPECT_EQ(restarts->count(), 0);
}

TEST_F(RespaldoLocalSectionTest, RestoringABackupReplacesTheStoreKeepingARestorePointOfTheOldData) {
    // The order matters: the backup is made with one school and the second is seeded afterwards,
    // so backedUp and current differ and the restore has something to take away.
    seedSchool(QStringLiteral("Benito Juárez"), 1);
    const QString file = path(QStringLiteral("respaldo.json"));
    const QDateTime created(QDate(2026, 3, 2), QTime(9, 5));
    BackupService::createBackup(store(), file, created);
    const Snapshot backedUp = snapshot();
    seedSchool(QStringLiteral("Miguel Hidalgo"), 3);
    const Snapshot current = snapshot();

    restoreFile(file, true);

    EXPECT_EQ(snapshot(), backedUp);
    EXPECT_EQ(restarts->count(), 1);
    // One signal, carrying true: after a successful restore the section does not release the busy
    // state, because a restart follows.
    ASSERT_EQ(busy->count(), 1);
    EXPECT_EQ(busy->first().first().toBool(), true);
    EXPECT_EQ(snack(), QStringLiteral("Respaldo restaurado. Reiniciando la aplicación..."));
    EXPECT_EQ(snackKind(), SnackKind::Success);
    // The teacher was told the file's date, what it holds and when the cloud copy was made; then asked
    // about the school the file lacks (unanswered: it stays in the cloud).
    ASSERT_EQ(dialogs().confirmTexts.size(), 2);
    EXPECT_EQ(dialogs().confirmTitles.at(1), QStringLiteral("¿Quitar también de la nube?"));
    const QString question = dialogs().confirmTexts.first();
    EXPECT_TRUE(question.contains(momentText(created))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("1 escuela, 1 grupo y 1 alumno"))) << question.toStdString();
    // Nothing was uploaded in this test, so the expected sentence is the one for a missing upload
    // date.
    EXPECT_TRUE(question.contains(lastUploadSentence(std::nullopt, QDateTime::currentDateTime())));

    // The data replaced is kept as a restore point, and listed.
    const QList<RestorePoint> points = services->services.restorePoints.list();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.first().reason, RestorePointReason::BackupRestore);
    // Two schools prove that the point was written before the store was replaced; written
    // afterwards, it would hold one.
    const BackupContents old = BackupService::readFile(points.first().filePath);
    EXPECT_EQ(BackupService::summarize(old).escuelas, 2);
    // Restores the point directly, without the section, to show that the file alone brings back
    // every entry of the old store.
    BackupService::restoreContents(store(), old);
    EXPECT_EQ(snapshot(), current);
    ASSERT_TRUE(waitUntil([&] { return pointRows().size() == 1; }));
}

// Restoring a backup that lacks records this computer has asks whether the cloud loses them too, and
// only then; the answer decides whether their removal waits to be pushed.
TEST_F(RespaldoLocalSectionTest, RestoringAsksWhetherTheRecordsTheBackupLacksLeaveTheCloud) {
    const struct {
        const char* name;
        bool studentAddedSince;
        bool removeFromCloud;
    } cases[] = {
        {"Quitar de la nube", true, true},
        {"Cancelar", true, false},
        {"nothing lacking", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own window and its own record of dialogs, since the checks below
        // count the questions of one case. SetUp then points section and the spies at the reopened
        // window.
        restart({});
        openWindow();
        SetUp();
        seedSchool(QStringLiteral("Benito Juárez"), 1);
        const QString file = path(QStringLiteral("respaldo.json"));
        BackupService::createBackup(store(), file);
        const QString grupoId = scope().get<GrupoProvider>().grupos().first().id();
        const QString later = newUuid();
        // Added after the backup was written, so this student is the one record the file lacks.
        if (c.studentAddedSince)
            scope().get<AlumnoProvider>().addAlumno(
                Alumno(later, grupoId, std::nullopt, QStringLiteral("Ruiz"), std::nullopt,
                       QStringLiteral("Nuevo"), QStringLiteral("Masculino"), 12, QString(), std::nullopt));

        // Assigning instead of appending drops leftover answers. restoreFile then adds another
        // true, so three answers wait for at most two questions.
        dialogs().confirmAnswers = {true, c.removeFromCloud};
        restoreFile(file, true);
        EXPECT_EQ(snack(), QStringLiteral("Respaldo restaurado. Reiniciando la aplicación..."));
        if (!c.studentAddedSince) {
            EXPECT_EQ(dialogs().confirmTitles.size(), 1);
            continue;
        }
        ASSERT_EQ(dialogs().confirmTitles.size(), 2);
        EXPECT_EQ(dialogs().confirmTitles.at(1), QStringLiteral("¿Quitar también de la nube?"));
        // The count is 1 because the backup lacks a single student; the school and the group are
        // in both.
        EXPECT_EQ(dialogs().confirmTexts.at(1),
                  restoreRemovalsQuestion(1) + QStringLiteral("\n\n") + restoreRemovalsStayText());
        EXPECT_EQ(dialogs().confirmTones.back(), ConfirmTone::Danger);
        // Only when asked does the removal of the student the backup lacks wait to be pushed (besides
        // the backed-up student, never pushed here).
        EXPECT_EQ(store().changeLog().pendingChange(recordkinds::alumnos(), later).has_value(),
                  c.removeFromCloud);
        // The seeded student always counts as one pending change. The removal adds a second when
        // the cloud is to lose the student too: 1 + 1 = 2, otherwise 1.
        EXPECT_EQ(store().changeLog().pendingCounts().value(QStringLiteral("alumnos"), 0),
                  c.removeFromCloud ? 2 : 1);
    }
}

TEST_F(RespaldoLocalSectionTest, ABrokenOrForeignFileChangesNothingAndSaysWhy) {
    seedSchool(QStringLiteral("Benito Juárez"), 1);
    const Snapshot before = snapshot();
    // Three ways to be unreadable as a backup: valid JSON of another kind, a backup cut off in the
    // middle of a key, and an empty file.
    const struct {
        const char* name;
        QByteArray text;
    } files[] = {
        {"otro.json", R"({"nombre":"lista de compras","cosas":["pan"]})"},
        {"cortado.json",
         R"({"formato":"tavoru-respaldo","version":1,"creado":"2026-03-02T09:05:00.000Z","cla)"},
        {"vacio.json", ""},
    };
    for (const auto& f : files) {
        QFile out(path(QString::fromLatin1(f.name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.text);
        out.close();
        restoreFile(out.fileName(), true);
        SCOPED_TRACE(f.name);
        EXPECT_EQ(snackKind(), SnackKind::Error);
        EXPECT_TRUE(snack().startsWith(QStringLiteral("No se pudo restaurar: ")));
        // The message must be longer than its prefix, so a failure without a reason is caught as
        // well.
        EXPECT_GT(snack().size(), QStringLiteral("No se pudo restaurar: ").size()) << snack().toStdString();
        // The unused yes would otherwise pile up and be ready for a later question.
        dialogs().confirmAnswers.clear();
    }
    restoreFile(path(QStringLiteral("no-existe.json")), true);
    EXPECT_EQ(snackKind(), SnackKind::Error);
    dialogs().confirmAnswers.clear();

    EXPECT_TRUE(dialogs().confirmTexts.isEmpty()) << "nothing to confirm for a file that cannot be restored";
    expectNothingChanged(before);
    // The file is rejected before the section goes busy, unlike a failure to write the restore
    // point, which comes after.
    EXPECT_EQ(busy->count(), 0);
}

TEST_F(RespaldoLocalSectionTest, DecliningTheConfirmationChangesNothing) {
    seedSchool(QStringLiteral("Benito Juárez"), 1);
    const QString file = path(QStringLiteral("respaldo.json"));
    BackupService::createBackup(store(), file);
    // Makes the store differ from the backup, so a restore carried out in spite of the no would
    // show in the snapshot.
    seedSchool(QStringLiteral("Miguel Hidalgo"), 2);
    const Snapshot before = snapshot();

    restoreFile(file, false);

    // One question only: after a no, the one about the cloud is not asked.
    EXPECT_EQ(dialogs().confirmTexts.size(), 1);
    expectNothingChanged(before);
    EXPECT_EQ(busy->count(), 0);
}

TEST_F(RespaldoLocalSectionTest, ARestorePointThatCannotBeWrittenStopsTheRestore) {
    seedSchool(QStringLiteral("Benito Juárez"), 1);
    const QString file = path(QStringLiteral("respaldo.json"));
    BackupService::createBackup(store(), file);
    seedSchool(QStringLiteral("Miguel Hidalgo"), 2);
    const Snapshot before = snapshot();
    // A file where the folder of restore points should be: nothing can be written there.
    QFile blocker(services->services.restorePoints.folder());
    // Opening for writing works only while no folder of that name exists, so this has to come
    // before any restore point is made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    restoreFile(file, true);

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(restarts->count(), 0);
    EXPECT_EQ(snackKind(), SnackKind::Error);
    EXPECT_TRUE(snack().startsWith(QStringLiteral("No se pudo restaurar: "))) << snack().toStdString();
    // Busy goes on and then off again: the restore had begun when the point failed, and the page
    // has to become usable because no restart follows.
    ASSERT_EQ(busy->count(), 2);
    EXPECT_EQ(busy->at(1).first().toBool(), false);
    EXPECT_TRUE(findVisible(section, QStringLiteral("restaurarRespaldoTile"))->isEnabled());
}

TEST_F(RespaldoLocalSectionTest, ListsTheRestorePointsAndRestoresOne) {
    EXPECT_NE(findVisible<QLabel>(section, QStringLiteral("sinPuntosLabel")), nullptr);
    EXPECT_TRUE(pointRows().isEmpty());

    // Explicit dates one day apart give the points a known order; made with the clock, they would
    // be moments apart.
    const QDateTime first(QDate(2025, 11, 30), QTime(8, 0));
    seedSchool(QStringLiteral("Benito Juárez"), 1);
    services->services.restorePoints.create(RestorePointReason::CloudDownload, first);
    // Taken right after the first point and before the next school, so it is the state that point
    // must bring back.
    const Snapshot atFirst = snapshot();
    seedSchool(QStringLiteral("Miguel Hidalgo"), 2);
    services->services.restorePoints.create(RestorePointReason::ClearDatabases, first.addDays(1));
    seedSchool(QStringLiteral("Emiliano Zapata"), 3);
    services->services.restorePoints.create(RestorePointReason::DemoRemoval, first.addDays(2));
    // The points were created directly in the service, so the section is told to read the list
    // again.
    section->reloadRestorePoints();

    ASSERT_TRUE(waitUntil([&] { return pointRows().size() == 3; }));
    EXPECT_EQ(findVisible<QLabel>(section, QStringLiteral("sinPuntosLabel")), nullptr);
    const QList<QWidget*> rows = pointRows();
    const RestorePointReason reasons[] = {RestorePointReason::DemoRemoval, RestorePointReason::ClearDatabases,
                                          RestorePointReason::CloudDownload};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Newest first: row 0 is first + 2 days, 2 December 2025, and row 2 is first itself, 30
        // November.
        EXPECT_EQ(textOf(rows[i], "restorePointMoment"), momentText(first.addDays(2 - i)));
        const QString detail = textOf(rows[i], "restorePointDetail");
        EXPECT_TRUE(detail.startsWith(restorePointReasonLabel(reasons[i]))) << detail.toStdString();
        EXPECT_TRUE(detail.endsWith(QStringLiteral(" KB"))) << detail.toStdString();
    }

    // While the page is busy nothing can be started.
    section->setBusy(true);
    for (QPushButton* button : section->findChildren<QPushButton*>(QStringLiteral("restaurarPuntoButton")))
        EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(findVisible(section, QStringLiteral("guardarRespaldoTile"))->isEnabled());
    section->setBusy(false);

    dialogs().confirmAnswers.push_back(true);
    // The last row is the oldest point, the one made with a single school. The rows were collected
    // before the busy check, so toggling busy must leave them in place.
    auto* restore = rows[2]->findChild<QPushButton*>(QStringLiteral("restaurarPuntoButton"));
    ASSERT_NE(restore, nullptr);
    restore->click();

    EXPECT_EQ(snapshot(), atFirst);
    EXPECT_EQ(restarts->count(), 1);
    // The point lacks what came after it: the second question asks about the cloud.
    ASSERT_EQ(dialogs().confirmTexts.size(), 2);
    EXPECT_TRUE(dialogs().confirmTexts.first().contains(momentText(first)));
    EXPECT_TRUE(dialogs().confirmTexts.first().contains(QStringLiteral("1 escuela, 1 grupo y 1 alumno")));
    // The data it replaced became the newest point.
    ASSERT_TRUE(waitUntil([&] { return pointRows().size() == 4; }));
    EXPECT_TRUE(textOf(pointRows().first(), "restorePointDetail")
                    .startsWith(restorePointReasonLabel(RestorePointReason::BackupRestore)));
}

} // namespace
