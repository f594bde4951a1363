// The screens of the change-based cloud copy, against a local backend where a real push is needed.
#include "AjustesPage.h"
#include "AwaitTask.h"
#include "BackupService.h"
#include "CentroTrabajoProvider.h"
#include "DashboardPage.h"
#include "GrupoProvider.h"
#include "GuiFixture.h"
#include "KeyValueStore.h"
#include "LocalBackendProcess.h"
#include "LocalCentroTrabajoRepository.h"
#include "LocalGrupoRepository.h"
#include "PreferencesService.h"
#include "SessionJson.h"
#include "SessionStore.h"
#include "SettingsSection.h"
#include "SettingsTexts.h"
#include "SignOutDialog.h"
#include "SupabaseClient.h"
#include "SyncService.h"
#include "Uuid.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Drives the window with mouse clicks and prepared dialog answers, then checks the widgets, the
// store and the session. Each test first picks its surroundings: start() alone,
// signUpOnLocalBackend() when a push has to succeed, or signInOffline() when it has to fail.
// Records then go in through the window's providers, where they count as pending changes, and a
// page is pushed on the navigator. Dialog answers are queued before the click that raises the
// question, because the fake dialogs answer on the spot.
class SyncScreensTest : public GuiFixture {
protected:
    // Set only by signUpOnLocalBackend(); it stays null in the other tests.
    std::unique_ptr<LocalBackendProcess> server;
    // A member because its connections have to be dropped for the whole test, not just during
    // signInOffline().
    QTcpServer refusing;
    // Null until the gate route is built in the current window, which is how atGate() knows that
    // the teacher has left.
    QWidget* gate = nullptr;

    void TearDown() override {
        // A push still running must not outlive the services it works on.
        EXPECT_TRUE(waitUntil([&] { return !sync().isSyncing(); }, 20000));
        // Members of this class are destroyed before those of GuiFixture, so without this reset
        // the window would close only after server, refusing and gate are gone.
        harness.reset();
    }

    // Looked up on each call because restart() replaces the services; a reference kept across it
    // would dangle.
    SyncService& sync() { return services->services.sync; }
    SupabaseClient& backend() { return *services->backend; }

    // A new window whose gate is a placeholder.
    void start() {
        // The route is set on the scope of the open window, so the window has to be replaced
        // first.
        openWindow();
        // The pointer may belong to the window just replaced, and atGate() must not read it.
        gate = nullptr;
        // Builds the placeholder when the app navigates to the gate and keeps its address, so a
        // test can wait for sign-out to finish without the real gate screen.
        scope().setRoute(Route::Gate, [this] {
            gate = new QWidget;
            gate->setObjectName(QStringLiteral("testGate"));
            return gate;
        });
    }

    // A teacher signed up on a local backend of this test.
    void signUpOnLocalBackend() {
        // Has to exist before restart(), whose options take the address and the key from it.
        server = std::make_unique<LocalBackendProcess>();
        restart([this](SupabaseClient::Options& options) {
            options.url = QUrl(server->url());
            options.anonKey = server->anonKey();
        });
        start();
        await(backend().signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
        // A fatal assertion only leaves this helper, so tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(backend().currentSession().has_value());
    }

    // A teacher signed in (a stored session) against a backend that drops every connection: every push
    // fails at once.
    void signInOffline() {
        // With no port given, the system picks a free one; serverPort() is therefore read only
        // after listening has succeeded.
        ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost));
        // One signal can stand for several waiting connections, so the loop takes them until
        // nextPendingConnection() returns null. abort() closes each socket at once, without a
        // reply.
        QObject::connect(&refusing, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = refusing.nextPendingConnection())
                socket->abort();
        });
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(refusing.serverPort());
        restart([&](SupabaseClient::Options& options) { options.url = QUrl(url); });
        // This backend cannot issue a session, so one is made by hand, with its time set 3600
        // seconds, one hour, ahead.
        const Session session{
            QStringLiteral("token"), QStringLiteral("refresh"), QDateTime::currentDateTimeUtc().addSecs(3600),
            AuthUser{QStringLiteral("u1"), QStringLiteral("ana@example.com"), {QStringLiteral("email")}}};
        // Written after restart(), which creates a new data folder; a file saved earlier would
        // stay behind in the old one.
        FileSessionStore(services->temp.dir() + QStringLiteral("/session.json"))
            .save(sessionToStored(session));
        await(backend().restoreSession());
        ASSERT_TRUE(backend().currentSession().has_value());
        // The window opens last here, so it starts with the teacher already signed in.
        start();
    }

    // Goes through the provider of the open window, so the school counts as one pending change.
    // Each call makes a new id: two calls with the same name give two schools. The result is
    // returned because addGroup() needs its id.
    CentroTrabajo addSchool(const QString& nombre = QStringLiteral("Escuela Benito Juárez")) {
        const CentroTrabajo centro(newUuid(), nombre, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        scope().get<CentroTrabajoProvider>().addCentro(centro);
        return centro;
    }
    // Adds one more pending change, so addGroup(addSchool()) makes two.
    Grupo addGroup(const CentroTrabajo& centro) {
        const Grupo grupo(newUuid(), centro.id(), QStringLiteral("Primer grado"), QStringLiteral("A"),
                          QStringLiteral("2025-2026"));
        scope().get<GrupoProvider>().addGrupo(grupo);
        return grupo;
    }

    // Returns once the dashboard has finished loading. The wait uses EXPECT because fatal
    // assertions are allowed only in functions that return void; on a timeout the test goes on
    // with the page as it is.
    DashboardPage* openDashboard() {
        auto* dashboard = new DashboardPage(scope());
        harness->navigator().push(dashboard);
        EXPECT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));
        return dashboard;
    }
    AjustesPage* openSettings() {
        auto* page = new AjustesPage(scope());
        harness->navigator().push(page);
        EXPECT_TRUE(waitUntil([&] { return page->isVisible(); }));
        return page;
    }

    // Null while the label is missing or hidden, which the tests read as "nothing pending". It is
    // searched again on each call, so no stale pointer is kept.
    QLabel* pendingLabel() {
        return findVisible<QLabel>(harness->shell.get(), QStringLiteral("syncIndicatorPending"));
    }

    // Clicks the middle of the widget: one of 200 by 40 is hit at (100, 20). A null widget fails
    // the test here instead of crashing, but the calling helper still continues.
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }
    // Called from a queued modal answer, when FakeDialogs::runModal() has already shown the
    // dialog. A wrong button name appears in the failure message.
    void clickDialog(QDialog& dialog, const char* name) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        click(button);
    }

    // "Cerrar Sesión" in the drawer of the screen on top; `answer` clicks in the sign-out dialog.
    void signOutFromDrawer(QWidget* screen, const char* answer) {
        // With a null `answer` nothing is queued, so a dialog that does appear is dismissed as
        // with Esc. This serves both the Esc case and the test that expects no question.
        if (answer)
            dialogs().modalAnswers.push_back(
                [this, answer](QDialog& dialog) { clickDialog(dialog, answer); });
        // Searched under the given screen, while the drawer entry below is searched in the whole
        // window.
        click(findVisible(screen, QStringLiteral("drawerButton")));
        QWidget* salir = nullptr;
        // The assignment inside the condition is intended: it keeps the widget that ended the wait
        // for the click below.
        ASSERT_TRUE(waitUntil([&] {
            return (salir = findVisible(harness->shell.get(), QStringLiteral("drawerCerrarSesion")));
        }));
        // The question is raised and answered within this click; tests that check the dialogs
        // right after the helper returns rely on that.
        click(salir);
    }
    bool atGate() { return gate && gate->isVisible(); }
    // One user data key is enough for true. Other keys may stay in the store after signing out, so
    // checking for an empty store would be too strict.
    bool hasTeacherRecords() {
        for (const QString& key : store().keys()) {
            if (PreferencesService::isUserDataKey(key))
                return true;
        }
        return false;
    }
};

// Follows the count from 0 through 1 and 2 back to 0. The first upload gives a clean start, and
// also the upload time that the tooltip needs.
TEST_F(SyncScreensTest, TheIndicatorCountsTheChangesUntilTheyArePushed) {
    ASSERT_NO_FATAL_FAILURE(signUpOnLocalBackend());
    addGroup(addSchool());
    ASSERT_TRUE(await(sync().uploadLocalData()));
    DashboardPage* dashboard = openDashboard();
    EXPECT_EQ(pendingLabel(), nullptr);
    EXPECT_FALSE(findVisible(harness->shell.get(), QStringLiteral("syncIndicator")));

    const CentroTrabajo centro = addSchool(QStringLiteral("Escuela Miguel Hidalgo"));
    // Only the label's first appearance is waited for; later texts are read directly after the
    // change.
    ASSERT_TRUE(waitUntil([&] { return pendingLabel() != nullptr; }));
    EXPECT_EQ(pendingLabel()->text(), QStringLiteral("1 cambio por subir"));
    // It says when the cloud copy was last refreshed, both ways.
    const QDateTime now = QDateTime::currentDateTime();
    // The expected tooltip is built with the same sentence functions from the stored times,
    // because the wording depends on the current time. Upload and pull stand on separate lines.
    PreferencesService& preferences = services->services.preferences;
    ASSERT_TRUE(preferences.getLastUpload().has_value());
    EXPECT_EQ(pendingLabel()->toolTip(), lastUploadSentence(preferences.getLastUpload(), now) +
                                             QLatin1Char('\n') +
                                             lastPullSentence(preferences.getLastPull(), now));
    addGroup(centro);
    EXPECT_EQ(pendingLabel()->text(), QStringLiteral("2 cambios por subir"));

    ASSERT_TRUE(await(sync().uploadLocalData()));
    EXPECT_EQ(sync().pendingChangeCount(), 0);
    EXPECT_EQ(pendingLabel(), nullptr);
    // Nothing pending, not syncing: no width in the bar.
    EXPECT_FALSE(findVisible(dashboard, QStringLiteral("syncIndicator")));
}

// Needs no backend: records and times are set locally, and the same tile is read again after each
// change.
TEST_F(SyncScreensTest, TheSettingsCloudSectionSaysWhatWaitsAndWhenTheLastSyncWas) {
    start();
    AjustesPage* page = openSettings();
    auto* estado = findVisible<SettingsTile>(page, QStringLiteral("estadoNube"));
    ASSERT_NE(estado, nullptr);
    EXPECT_EQ(estado->title(), QStringLiteral("Todo lo de esta computadora está en la nube"));
    addSchool();
    EXPECT_EQ(estado->title(), QStringLiteral("1 cambio por subir"));

    // Two different times, one minute ago for the upload and a day before that for the pull, so
    // swapped sentences would be noticed.
    const QDateTime pushed = QDateTime::currentDateTime().addSecs(-60);
    services->services.preferences.setLastUpload(pushed);
    services->services.preferences.setLastPull(pushed.addDays(-1));
    // Added after the times are stored, so the tile is read after a change that follows them.
    addSchool(QStringLiteral("Escuela Miguel Hidalgo"));
    EXPECT_EQ(estado->title(), QStringLiteral("2 cambios por subir"));
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(estado->subtitle(),
              lastUploadSentence(pushed, now) + QLatin1Char(' ') + lastPullSentence(pushed.addDays(-1), now));
}

TEST_F(SyncScreensTest, TheRepairResendOffersEverythingAfterSayingWhatItDoes) {
    ASSERT_NO_FATAL_FAILURE(signUpOnLocalBackend());
    addGroup(addSchool());
    ASSERT_TRUE(await(sync().uploadLocalData()));
    AjustesPage* page = openSettings();

    // Declined: nothing is sent.
    click(findVisible(page, QStringLiteral("reenviarTodo")));
    // No answer was queued, so FakeDialogs::confirm() recorded the question and returned false.
    ASSERT_EQ(dialogs().confirmTitles.size(), 1);
    EXPECT_EQ(dialogs().confirmTitles.first(), QStringLiteral("Volver a enviar todo"));
    EXPECT_TRUE(dialogs().confirmTexts.first().contains(QStringLiteral("versión más reciente")));
    EXPECT_FALSE(sync().isSyncing());
    EXPECT_EQ(sync().pendingChangeCount(), 0);

    // Queued before the click, because the question is answered while the click is handled.
    dialogs().confirmAnswers.push_back(true);
    click(findVisible(page, QStringLiteral("reenviarTodo")));
    // The resend starts although nothing is pending, and it is still running when the click
    // returns; hence the wait that follows.
    EXPECT_TRUE(page->isBusy());
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }, 20000));
    EXPECT_EQ(snack(), QStringLiteral("Sincronización completada ✅"));
    EXPECT_EQ(sync().pendingChangeCount(), 0);
}

TEST_F(SyncScreensTest, SigningOutUploadsThePendingChangesFirst) {
    ASSERT_NO_FATAL_FAILURE(signUpOnLocalBackend());
    // The id is kept because the local group is wiped before the cloud is checked.
    const QString grupoId = addGroup(addSchool()).id();
    AjustesPage* page = openSettings();
    signOutFromDrawer(page, "subirYCerrarButton");
    // The gate appears only after the upload, so the wait is longer than the default 10 seconds.
    // On failure the snack bar text tells what happened.
    ASSERT_TRUE(waitUntil([&] { return atGate(); }, 20000)) << snack().toStdString();
    EXPECT_EQ(dialogs().modalRequests, QStringList{QStringLiteral("signOutDialog")});
    EXPECT_FALSE(backend().currentSession().has_value());
    EXPECT_FALSE(hasTeacherRecords());
    // The group reached the cloud before the local copy went.
    await(backend().signInWithPassword(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
    // Reads the table directly from the backend and looks for the id in the raw reply, so the
    // emptied local store plays no part in the result.
    EXPECT_TRUE(await(backend().selectAll(QStringLiteral("grupos"))).contains(grupoId.toUtf8()));
}

TEST_F(SyncScreensTest, AFailedUploadKeepsTheTeacherSignedInWithTheData) {
    ASSERT_NO_FATAL_FAILURE(signInOffline());
    addSchool();
    AjustesPage* page = openSettings();
    signOutFromDrawer(page, "subirYCerrarButton");
    // Only the start of the message is compared. Waiting for it also ensures the failed upload is
    // over before the state is checked.
    ASSERT_TRUE(waitUntil([&] { return snack().startsWith(QStringLiteral("No se pudieron subir")); }, 20000))
        << snack().toStdString();
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    EXPECT_FALSE(atGate());
    EXPECT_TRUE(backend().currentSession().has_value());
    EXPECT_TRUE(hasTeacherRecords());
    // The school is still counted as pending, so a later upload can send it.
    EXPECT_EQ(sync().pendingChangeCount(), 1);
}

// Runs offline, which shows that leaving by way of a backup does not depend on an upload.
TEST_F(SyncScreensTest, ABackupBeforeSigningOutIsWrittenThenTheTeacherLeaves) {
    ASSERT_NO_FATAL_FAILURE(signInOffline());
    addGroup(addSchool());
    AjustesPage* page = openSettings();
    const QString file = services->temp.dir() + QStringLiteral("/antes-de-salir.json");
    // Without this answer the save dialog would count as cancelled.
    dialogs().saveFileAnswers.push_back(file);
    signOutFromDrawer(page, "respaldoYCerrarButton");
    ASSERT_TRUE(waitUntil([&] { return atGate(); }, 20000)) << snack().toStdString();
    // Reads the file back after the local wipe: the one group has to be in the backup itself.
    EXPECT_EQ(BackupService::summarize(BackupService::readFile(file)).grupos, 1);
    EXPECT_FALSE(hasTeacherRecords());
    EXPECT_FALSE(backend().currentSession().has_value());
}

TEST_F(SyncScreensTest, SigningOutWithoutUploadingNeedsASecondConfirmationNamingTheCount) {
    ASSERT_NO_FATAL_FAILURE(signInOffline());
    addSchool();
    AjustesPage* page = openSettings();

    // Declining the second question keeps everything.
    signOutFromDrawer(page, "cerrarSinSubirButton");
    // The empty confirm queue declined the second question, so the sign-out stops here.
    ASSERT_EQ(dialogs().confirmTitles.size(), 1);
    EXPECT_EQ(dialogs().confirmTitles.first(), QStringLiteral("¿Cerrar sesión sin subirlos?"));
    // One school is pending, so the sentence uses the singular.
    EXPECT_EQ(dialogs().confirmTexts.first(), QStringLiteral("Se perderá 1 cambio que no está en la nube."));
    EXPECT_EQ(dialogs().confirmTones.front(), ConfirmTone::Danger);
    EXPECT_TRUE(hasTeacherRecords());
    EXPECT_TRUE(backend().currentSession().has_value());

    dialogs().confirmAnswers.push_back(true);
    // The drawer of the first round has to be gone, or the helper could find and click its old
    // entry.
    ASSERT_TRUE(
        waitUntil([&] { return !findVisible(harness->shell.get(), QStringLiteral("drawerCerrarSesion")); }));
    signOutFromDrawer(page, "cerrarSinSubirButton");
    ASSERT_TRUE(waitUntil([&] { return atGate(); }, 20000));
    EXPECT_FALSE(hasTeacherRecords());
}

TEST_F(SyncScreensTest, CancellingOrClosingTheQuestionKeepsEverything) {
    ASSERT_NO_FATAL_FAILURE(signInOffline());
    addSchool();
    AjustesPage* page = openSettings();
    // A full copy of the entries, so that a changed value is noticed as well as a missing key.
    const QList<std::pair<QString, StoreValue>> before = store().documentEntries();
    // "Cancelar", then the dialog closed with Esc (no answer).
    for (const char* answer : {"cancelarButton", static_cast<const char*>(nullptr)}) {
        // The null pointer is the Esc round; it gets a name here because a null string is no use
        // in the trace.
        SCOPED_TRACE(answer ? answer : "Esc");
        // Holds at once in the first round; in the second it waits for the drawer left from the
        // first to close.
        ASSERT_TRUE(waitUntil(
            [&] { return !findVisible(harness->shell.get(), QStringLiteral("drawerCerrarSesion")); }));
        signOutFromDrawer(page, answer);
        EXPECT_TRUE(dialogs().confirmTitles.isEmpty());
        EXPECT_EQ(store().documentEntries(), before);
        EXPECT_TRUE(backend().currentSession().has_value());
        EXPECT_FALSE(atGate());
    }
    // One dialog per round. Without this check, unchanged data could also mean that the question
    // never appeared.
    EXPECT_EQ(dialogs().modalRequests.size(), 2);
}

TEST_F(SyncScreensTest, WithNothingPendingSigningOutAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(signUpOnLocalBackend());
    addSchool();
    ASSERT_TRUE(await(sync().uploadLocalData()));
    AjustesPage* page = openSettings();
    // If a question did appear, the null answer would dismiss it and the gate would not be
    // reached.
    signOutFromDrawer(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return atGate(); }, 20000));
    EXPECT_TRUE(dialogs().modalRequests.isEmpty());
    EXPECT_FALSE(hasTeacherRecords());
}

TEST_F(SyncScreensTest, SettledConflictsReachTheSnackBarOnAnyScreen) {
    start();
    openSettings();
    const QString sentence = QStringLiteral("Se conservó el cambio más reciente de 1 alumno editado en las "
                                            "dos computadoras; la otra versión quedó en "
                                            "un punto de restauración.");
    // The signal is sent by hand, so the test needs neither a second computer nor a real conflict.
    // The sentence has to reach the bar word for word, as a warning.
    Q_EMIT sync().syncingNotifier().conflictsSettled(sentence);
    EXPECT_EQ(snack(), sentence);
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Warning);
}

TEST_F(SyncScreensTest, RecordsBroughtDownByAPullAppearOnTheDashboardInPlace) {
    start();
    addGroup(addSchool());
    DashboardPage* dashboard = openDashboard();
    ASSERT_TRUE(waitUntil([&] { return dashboard->selectedGrupo().has_value(); }));
    // With a single school there is nothing to choose; the selector's later appearance is the sign
    // that the new records were read.
    EXPECT_FALSE(findVisible(dashboard, QStringLiteral("escuelaSelector")));

    // A second school with a group arrives from the cloud, written under the holders.
    const CentroTrabajo otra(newUuid(), QStringLiteral("Escuela Miguel Hidalgo"), std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt);
    // The repositories write straight to the store, past the providers, which keep their old lists
    // until recordsArrived() is sent.
    LocalCentroTrabajoRepository(store()).addCentro(otra);
    LocalGrupoRepository(store()).addGrupo(Grupo(newUuid(), otra.id(), QStringLiteral("Segundo grado"),
                                                 QStringLiteral("B"), QStringLiteral("2025-2026")));
    Q_EMIT sync().syncingNotifier().recordsArrived();

    ASSERT_TRUE(
        waitUntil([&] { return findVisible(dashboard, QStringLiteral("escuelaSelector")) != nullptr; }));
    // The same dashboard, not a restart at the gate.
    EXPECT_EQ(harness->navigator().currentWidget(), dashboard);
    // The provider itself has reloaded too: the school added at the start and the one that arrived
    // make two.
    EXPECT_EQ(scope().get<CentroTrabajoProvider>().centros().size(), 2);
}

// Pictures of the indicator, of the sign-out question and of the settings' cloud section, for looking at
// them. Runs only when TAVORU_SHOTS_DIR names a folder to write them to.
TEST_F(SyncScreensTest, Shots) {
    const QString dir = qEnvironmentVariable("TAVORU_SHOTS_DIR");
    // An unset variable and an empty one both skip the test.
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORU_SHOTS_DIR not set";
    QDir().mkpath(dir);
    start();
    harness->shell->resize(1280, 860);
    const CentroTrabajo centro = addSchool();
    addGroup(centro);
    addSchool(QStringLiteral("Escuela Miguel Hidalgo"));
    DashboardPage* dashboard = openDashboard();
    // Waits for the indicator and for the dashboard's tools, so the picture does not show a
    // half-built page.
    ASSERT_TRUE(waitUntil([&] {
        return pendingLabel() != nullptr && findVisible(dashboard, QStringLiteral("teacherTools")) != nullptr;
    }));
    ASSERT_TRUE(harness->shell->grab().save(dir + QStringLiteral("/dashboard-cambios-por-subir.png")));
    // Three matches the records added above: two schools and one group. The dialog is opened with
    // show(), which does not block, so the test can go on to take its picture.
    SignOutDialog dialog(3, harness->shell.get());
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isVisible(); }));
    ASSERT_TRUE(dialog.grab().save(dir + QStringLiteral("/cerrar-sesion-con-cambios.png")));
    dialog.close();
    AjustesPage* settings = openSettings();
    // The page fades in: wait until two pictures in a row are the same.
    QImage picture;
    // The first round compares with an empty image, so at least two pictures are taken before the
    // wait can end.
    ASSERT_TRUE(waitUntil([&] {
        const QImage previous = picture;
        picture = harness->shell->grab().toImage();
        return findVisible(settings, QStringLiteral("estadoNube")) != nullptr && picture == previous;
    }));
    ASSERT_TRUE(picture.save(dir + QStringLiteral("/ajustes-nube.png")));
}

} // namespace
