// The settings screen: the calendar, storage clean-up, preferences, the cloud actions and the busy layer.
#include "AjustesPage.h"
#include "AjustesTestSupport.h"
#include "AwaitTask.h"
#include "BackupService.h"
#include "CalendarioProvider.h"
#include "CentroTrabajoProvider.h"
#include "GuiFixture.h"
#include "KeyValueStore.h"
#include "LocalCalendarioRepository.h"
#include "LocalCentroTrabajoRepository.h"
#include "LocalGrupoRepository.h"
#include "RestorePointService.h"
#include "SessionJson.h"
#include "SessionStore.h"
#include "SettingsSection.h"
#include "SettingsTexts.h"
#include "SilentServer.h"
#include "ThemeGrid.h"
#include "ThemeProvider.h"
#include "ToggleSwitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Each test drives the page through widget object names. Answers for dialogs are queued before the
// click that opens them, because the queued handler runs inside that click and the results are
// checked as soon as it returns.
class AjustesPageTest : public GuiFixture {
protected:
    // Stays null until the Gate route is built, so a non-null value that is also on top of the
    // navigator shows that the page went back to the gate.
    QWidget* gate = nullptr;
    // Tells open() whether a window already exists for the current services. signInAgainst()
    // clears it after a restart.
    bool started = false;

    // A new window, on the store as the test has prepared it, whose gate is a placeholder.
    void start() {
        // The window comes first, because the route below is registered on the scope of its
        // harness.
        openWindow();
        started = true;
        harness->scope().setRoute(Route::Gate, [this] {
            gate = new QWidget;
            gate->setObjectName(QStringLiteral("testGate"));
            return gate;
        });
    }

    // Tests that must fill a provider before the page is built call start() themselves. The flag
    // then keeps this from opening a second window.
    AjustesPage* open() {
        if (!started)
            start();
        auto* page = new AjustesPage(harness->scope());
        harness->navigator().push(page);
        return page;
    }

    // The storage clean-up with "Preferencias de la App" alone ticked.
    void resetPreferences(AjustesPage* page) {
        // Queued before the click below, which runs it.
        dialogs().modalAnswers.push_back([&](QDialog& dialog) {
            // This box is ticked when the dialog opens, so it has to be cleared to leave the
            // preferences as the only choice.
            child<QCheckBox>(&dialog, QStringLiteral("limpiarVideos"))->setChecked(false);
            child<QCheckBox>(&dialog, QStringLiteral("limpiarPreferencias"))->setChecked(true);
            click(child(&dialog, QStringLiteral("borrarSeleccionadosButton")));
        });
        click(child(page, QStringLiteral("almacenamientoLocal")));
    }

    // Services whose backend is `server`, with a teacher signed in (a stored session, as on a restart).
    void signInAgainst(const QTcpServer& server) {
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
        restart([&](SupabaseClient::Options& options) { options.url = QUrl(url); });
        // The next start() or open() has to build its window on the restarted services.
        started = false;
        // The session expires an hour from now, so it is still valid when it is restored.
        // SilentServer, one of the backends used with this helper, could never answer a refresh.
        const Session session{
            QStringLiteral("token"), QStringLiteral("refresh"), QDateTime::currentDateTimeUtc().addSecs(3600),
            AuthUser{QStringLiteral("u1"), QStringLiteral("ana@example.com"), {QStringLiteral("email")}}};
        // Saved after the restart, whose services supply the folder, and before restoreSession()
        // looks for it.
        FileSessionStore(services->temp.dir() + QStringLiteral("/session.json"))
            .save(sessionToStored(session));
        await(services->backend->restoreSession());
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(services->backend->currentSession().has_value());
    }

    // A regular file where the restore points' folder belongs: no restore point can be written.
    void blockRestorePoints() {
        // Opening for writing creates the file, and the destructor closes it. If the folder
        // already existed, the open would fail and the assertion would report it.
        QFile blocker(services->services.restorePoints.folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    // Needs a started window, as the provider is taken from the harness scope. Going through the
    // provider lets a page opened later see the school.
    void addSchool(const QString& id) {
        harness->scope().get<CentroTrabajoProvider>().addCentro(
            CentroTrabajo(id, QStringLiteral("Escuela Benito Juárez"), QStringLiteral("23DPR0001A"),
                          std::nullopt, std::nullopt, std::nullopt));
    }
};

TEST_F(AjustesPageTest, WithoutASchoolTheTrimesterDatesOnlyAskForOne) {
    AjustesPage* page = open();
    click(child(page, QStringLiteral("periodosEvaluacion")));
    EXPECT_EQ(snack(), QStringLiteral("Debe registrar al menos un centro de trabajo primero."));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    // Together these two checks rule out a dialog that is still open and one that was opened and
    // closed again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dialogs().modalRequests.isEmpty());
}

// Saves twice: the first save has to create a calendar for the school, and the second has to
// update that same calendar.
TEST_F(AjustesPageTest, TrimesterDatesAreSavedAsTheSchoolsOwnCalendar) {
    start();
    addSchool(QStringLiteral("c1"));
    harness->scope().get<CalendarioProvider>().loadCalendario(QStringLiteral("c1"),
                                                              QStringLiteral("Yucatán"));
    // A copy taken before any save, used as the baseline for everything that must stay unchanged.
    const CalendarioEscolar before = harness->scope().get<CalendarioProvider>().activeCalendario();
    AjustesPage* page = open();

    const std::pair<QDate, QDate> segundo{QDate(2025, 12, 1), QDate(2026, 3, 20)};
    // Clicking the second row inside the modal dialog uses up the queued date range. Comparing the
    // first row with `before` holds in both rounds, because only the second trimester is ever
    // edited.
    const auto saveWithSecondRange = [&](std::pair<QDate, QDate> range) {
        dialogs().dateRangeAnswers.push_back(range);
        // Starts false, so the check after the click also fails if the dialog handler never ran.
        bool shownRangeChanged = false;
        dialogs().modalAnswers.push_back([&](QDialog& dialog) {
            EXPECT_EQ(child<QLabel>(&dialog, QStringLiteral("trimestreRange1"))->text(),
                      trimesterRangeText(before.t1Inicio(), before.t1Fin()));
            click(child(&dialog, QStringLiteral("trimestreRow2")));
            // Read between picking the range and pressing save, so it proves that the dialog shows
            // the new dates before they are stored.
            shownRangeChanged = child<QLabel>(&dialog, QStringLiteral("trimestreRange2"))->text() ==
                                trimesterRangeText(range.first, range.second);
            click(child(&dialog, QStringLiteral("guardarButton")));
        });
        click(child(page, QStringLiteral("periodosEvaluacion")));
        EXPECT_TRUE(shownRangeChanged);
        EXPECT_EQ(snack(), QStringLiteral("Fechas actualizadas y sincronizadas en la nube"));
        EXPECT_FALSE(page->isBusy());
    };
    saveWithSecondRange(segundo);

    // Checked before the second save, which asks for a range again and would make the count two.
    ASSERT_EQ(dialogs().dateRangeRequests.size(), 1u);
    const FakeDialogs::DateRangeRequest& request = dialogs().dateRangeRequests.front();
    // The picker opens on the trimester's current dates and accepts days from 2020 to 2100.
    EXPECT_EQ(request.initial, before.getTrimesterRange(2));
    EXPECT_EQ(request.first, QDate(2020, 1, 1));
    EXPECT_EQ(request.last, QDate(2100, 1, 1));

    // Reads straight from the store, so the checks cover what was written and not what the
    // provider holds in memory.
    LocalCalendarioRepository repository(store());
    std::optional<CalendarioEscolar> stored = repository.getCalendarioEscuela(QStringLiteral("c1"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->id().isEmpty());
    // The calendar loaded at the start is not overwritten: the school gets a new one, tied to its
    // own identifier and to no state.
    EXPECT_NE(stored->id(), before.id());
    EXPECT_EQ(stored->centroTrabajoId(), std::optional<QString>(QStringLiteral("c1")));
    EXPECT_EQ(stored->estadoMexico(), std::nullopt);
    EXPECT_EQ(stored->eventosEspeciales(), before.eventosEspeciales());
    EXPECT_TRUE(stored->isActive());
    EXPECT_EQ(stored->getTrimesterRange(1), before.getTrimesterRange(1));
    EXPECT_EQ(stored->getTrimesterRange(2), segundo);
    EXPECT_EQ(stored->getTrimesterRange(3), before.getTrimesterRange(3));

    // Now the school's own calendar is current: saving again keeps its identifier.
    const QString firstId = stored->id();
    // Both ends lie one week after the first range (1 to 8 December, 20 to 27 March), so a match
    // below can only come from the second save.
    const std::pair<QDate, QDate> otro{QDate(2025, 12, 8), QDate(2026, 3, 27)};
    saveWithSecondRange(otro);
    stored = repository.getCalendarioEscuela(QStringLiteral("c1"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->id(), firstId);
    EXPECT_EQ(stored->getTrimesterRange(2), otro);
}

TEST_F(AjustesPageTest, CleanUpWithNothingTickedKeepsTheDialogOpen) {
    AjustesPage* page = open();
    bool stayedOpen = false;
    dialogs().modalAnswers.push_back([&](QDialog& dialog) {
        auto* videos = child<QCheckBox>(&dialog, QStringLiteral("limpiarVideos"));
        // Videos are ticked by default, so clearing this one box leaves nothing selected.
        EXPECT_TRUE(videos->isChecked());
        videos->setChecked(false);
        click(child(&dialog, QStringLiteral("borrarSeleccionadosButton")));
        // Lets a close that was only queued take effect before visibility is read. Without it the
        // dialog could look open by mere timing.
        QCoreApplication::processEvents();
        stayedOpen = dialog.isVisible();
        // The delete button left the dialog open, so something else has to end it.
        click(child(&dialog, QStringLiteral("cancelarButton")));
    });
    click(child(page, QStringLiteral("almacenamientoLocal")));
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(snack().isEmpty());
}

TEST_F(AjustesPageTest, ClearingOnlyTheDatabasesKeepsCalendarsAndProfileAndRestartsAtTheGate) {
    ASSERT_TRUE(await(services->services.demoSeeder.seedDemoSchool()));
    services->services.preferences.saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"),
                                                      QStringLiteral("femenino"));
    // The calendars must exist beforehand, or finding them after the clean-up would prove nothing.
    ASSERT_TRUE(store().contains(recordkinds::calendarios().documentKey()));
    AjustesPage* page = open();

    QString note;
    bool redButton = false;
    dialogs().modalAnswers.push_back([&](QDialog& dialog) {
        child<QCheckBox>(&dialog, QStringLiteral("limpiarVideos"))->setChecked(false);
        auto* borrar = child<QPushButton>(&dialog, QStringLiteral("borrarSeleccionadosButton"));
        // The button changes role with the selection: "primary" with nothing ticked, "danger" once
        // the databases are included.
        EXPECT_EQ(borrar->property("role").toString(), QStringLiteral("primary"));
        child<QCheckBox>(&dialog, QStringLiteral("limpiarBasesDeDatos"))->setChecked(true);
        redButton = borrar->property("role").toString() == QStringLiteral("danger");
        auto* noteLabel = child<QLabel>(&dialog, QStringLiteral("limpiezaNotaBasesDeDatos"));
        // The text is copied only if the label can be seen. A hidden note leaves the string empty
        // and fails the check for "respaldos" below.
        if (noteLabel->isVisible())
            note = noteLabel->text();
        click(borrar);
    });
    click(child(page, QStringLiteral("almacenamientoLocal")));
    EXPECT_TRUE(redButton);
    // No upload time is passed because this test never uploads. The note must open with the
    // sentence for that case.
    EXPECT_TRUE(note.startsWith(lastUploadSentence(std::nullopt, QDateTime::currentDateTime())));
    EXPECT_TRUE(note.contains(QStringLiteral("\"respaldos\"")));

    EXPECT_EQ(snack(), QStringLiteral("Limpieza selectiva completada con éxito ✅"));
    // Unlike a clean-up of preferences alone, this one leaves the page busy after the success
    // message, since the gate is about to replace it.
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(store().contains(recordkinds::centros().documentKey()));
    EXPECT_FALSE(store().contains(recordkinds::grupos().documentKey()));
    EXPECT_TRUE(store().contains(recordkinds::calendarios().documentKey()));
    EXPECT_EQ(services->services.preferences.getMaestroFirstName(), QStringLiteral("Ana"));
    EXPECT_FALSE(services->services.sync.isSyncing());
    // The provider's copy in memory must be emptied along with the store, or the cleared schools
    // would still be listed.
    EXPECT_TRUE(harness->scope().get<CentroTrabajoProvider>().centros().isEmpty());
    const QList<RestorePoint> points = services->services.restorePoints.list();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.front().reason, RestorePointReason::ClearDatabases);
    // Navigation finishes after the click returns, so it is awaited. The null test comes first
    // because the gate does not exist until its route is built.
    ASSERT_TRUE(waitUntil([&] { return gate && harness->navigator().top() == gate; }));

    // The restore point holds the school that was cleared.
    BackupService::restoreContents(store(), BackupService::readFile(points.front().filePath));
    // The document was shown to be gone above, so its presence now can only come from the restore
    // point file.
    EXPECT_TRUE(store().contains(recordkinds::centros().documentKey()));
}

// Two destructive actions, the storage clean-up and the removal of the demo school, must both stop
// when the restore point fails.
TEST_F(AjustesPageTest, WithoutARestorePointNothingIsDeleted) {
    ASSERT_TRUE(await(services->services.demoSeeder.seedDemoSchool()));
    ASSERT_NO_FATAL_FAILURE(blockRestorePoints());
    // The whole text is kept, so the last comparison would notice a changed document as well as a
    // deleted one.
    const std::optional<QByteArray> centros = store().documentText(recordkinds::centros().documentKey());
    ASSERT_TRUE(centros.has_value());
    AjustesPage* page = open();
    const QString failure = QStringLiteral("No se pudo guardar un punto de restauración; no se borró nada. ");

    dialogs().modalAnswers.push_back([&](QDialog& dialog) {
        // Videos stay ticked too, so the message that nothing was deleted covers a mixed
        // selection.
        child<QCheckBox>(&dialog, QStringLiteral("limpiarBasesDeDatos"))->setChecked(true);
        click(child(&dialog, QStringLiteral("borrarSeleccionadosButton")));
    });
    click(child(page, QStringLiteral("almacenamientoLocal")));
    EXPECT_TRUE(snack().startsWith(failure)) << snack().toStdString();
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    EXPECT_FALSE(page->isBusy());

    // Accepting the confirmation takes the removal past its question and on to the restore point,
    // where it has to stop.
    dialogs().confirmAnswers.push_back(true);
    click(child(page, QStringLiteral("removerDemo")));
    // A single title shows that the clean-up before it asked for no separate confirmation.
    ASSERT_EQ(dialogs().confirmTitles, QStringList{QStringLiteral("Remover Escuela de Demostración")});
    EXPECT_TRUE(dialogs().confirmTexts.front().endsWith(
        lastUploadSentence(std::nullopt, QDateTime::currentDateTime())));
    EXPECT_TRUE(snack().startsWith(failure)) << snack().toStdString();
    EXPECT_FALSE(page->isBusy());

    EXPECT_EQ(store().documentText(recordkinds::centros().documentKey()), centros);
    EXPECT_TRUE(store().contains(recordkinds::grupos().documentKey()));
    EXPECT_FALSE(services->services.sync.isSyncing());
}

TEST_F(AjustesPageTest, ADownloadWithoutARestorePointSaysNothingWasDownloaded) {
    // A backend whose every table is empty (no change heads, no rows).
    QTcpServer empty;
    // With no port given, the system picks a free one, which signInAgainst() then reads.
    ASSERT_TRUE(empty.listen(QHostAddress::LocalHost));
    QObject::connect(&empty, &QTcpServer::newConnection, [&] {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QTcpSocket* socket = empty.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray request = socket->readAll();
                // The blank line ends the HTTP headers. A piece that arrives without it gets no
                // answer.
                if (!request.contains("\r\n\r\n"))
                    return;
                // No change anywhere, and no rows.
                const QByteArray body = request.contains("rpc/tavoru_change_heads") ? "{}" : "[]";
                // The fixed length of 2 fits both possible bodies, as "{}" and "[]" are two bytes
                // each.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n" + body);
            });
        }
    });
    // Signing in restarts the services, so it comes before the folder is blocked and the window is
    // opened.
    ASSERT_NO_FATAL_FAILURE(signInAgainst(empty));
    ASSERT_NO_FATAL_FAILURE(blockRestorePoints());
    start();
    addSchool(QStringLiteral("c1"));
    // Taken after the school is added, so the comparison at the end also shows that the school
    // survived.
    const QStringList keysBefore = store().keys();
    AjustesPage* page = open();

    dialogs().confirmAnswers.push_back(true);
    click(child(page, QStringLiteral("descargarNube")));
    // The download depends on replies from the socket, which need the event loop, so its outcome
    // arrives after the click has returned.
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_TRUE(snack().startsWith(
        QStringLiteral("No se pudo guardar un punto de restauración; no se descargó nada. ")))
        << snack().toStdString();
    EXPECT_EQ(store().keys(), keysBefore);
    // The failed download must not move on to another screen.
    EXPECT_EQ(harness->navigator().top(), page);
}

TEST_F(AjustesPageTest, ResettingThePreferencesShowsTheDefaults) {
    services->services.preferences.setAutoSyncEnabled(false);
    services->services.preferences.saveEstadoMexico(QStringLiteral("Yucatán"));
    start();
    // Set through the provider, which is why the window is started before the page opens.
    harness->scope().get<ThemeProvider>().setTheme(QStringLiteral("azul_oceano"));
    AjustesPage* page = open();
    auto* autoSync = child<ToggleSwitch>(page, QStringLiteral("autoSyncSwitch"));
    auto* estado = child<QComboBox>(page, QStringLiteral("estadoCombo"));
    // Shows that the page began with the changed values, so the defaults seen later are the work
    // of the reset.
    EXPECT_FALSE(autoSync->isChecked());
    EXPECT_EQ(estado->currentText(), QStringLiteral("Yucatán"));

    resetPreferences(page);

    EXPECT_EQ(snack(), QStringLiteral("Limpieza selectiva completada con éxito ✅"));
    EXPECT_FALSE(page->isBusy());
    // The same widget pointers are read before and after, so the open page has to refresh its
    // controls in place.
    EXPECT_TRUE(autoSync->isChecked());
    EXPECT_TRUE(page->isAutoSyncEnabled());
    EXPECT_EQ(estado->currentText(), QStringLiteral("Quintana Roo"));
    EXPECT_EQ(page->selectedState(), QStringLiteral("Quintana Roo"));
    EXPECT_TRUE(services->services.preferences.isAutoSyncEnabled());
    EXPECT_EQ(services->services.preferences.getEstadoMexico(), QStringLiteral("Quintana Roo"));
    QStringList current;
    // Gathers every tile marked as current. Comparing with a one-item list also catches an old
    // tile that is still marked.
    for (ThemeTile* tile : page->findChildren<ThemeTile*>()) {
        if (tile->isCurrent())
            current.append(tile->themeId());
    }
    EXPECT_EQ(current, QStringList{QString(ThemeProvider::kDefaultThemeId)});
    // The reset removes the stored theme instead of writing the default one.
    EXPECT_FALSE(store().contains(QString(ThemeProvider::kThemeKey)));
}

TEST_F(AjustesPageTest, CancellingTheDownloadChangesNothing) {
    ASSERT_TRUE(await(services->services.demoSeeder.seedDemoSchool()));
    const QStringList keysBefore = store().keys();
    AjustesPage* page = open();
    // Refusing the confirmation must end the action before the page turns busy or shows a message.
    dialogs().confirmAnswers.push_back(false);
    click(child(page, QStringLiteral("descargarNube")));

    ASSERT_EQ(dialogs().confirmTitles, QStringList{QStringLiteral("Descargar desde la Nube")});
    EXPECT_EQ(dialogs().confirmTones, std::vector<ConfirmTone>{ConfirmTone::Warning});
    EXPECT_TRUE(dialogs().confirmTexts.front().startsWith(
        QStringLiteral("Esta acción sobrescribirá todos tus datos locales")));
    EXPECT_TRUE(dialogs().confirmTexts.front().endsWith(
        lastUploadSentence(std::nullopt, QDateTime::currentDateTime())));
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(snack().isEmpty());
    EXPECT_EQ(store().keys(), keysBefore);
}

TEST_F(AjustesPageTest, ChoosingAStateStoresIt) {
    AjustesPage* page = open();
    auto* estado = child<QComboBox>(page, QStringLiteral("estadoCombo"));
    EXPECT_EQ(estado->count(), 32);
    EXPECT_EQ(estado->currentText(), QStringLiteral("Quintana Roo"));
    const int yucatan = estado->findText(QStringLiteral("Yucatán"));
    estado->setCurrentIndex(yucatan);
    // Qt emits activated() only when the user picks an item, not on setCurrentIndex(), so the test
    // sends the signal itself.
    Q_EMIT estado->activated(yucatan);
    EXPECT_EQ(services->services.preferences.getEstadoMexico(), QStringLiteral("Yucatán"));
    EXPECT_EQ(page->selectedState(), QStringLiteral("Yucatán"));
    EXPECT_EQ(snack(), QStringLiteral("Estado actualizado: Yucatán"));
}

TEST_F(AjustesPageTest, UntilAStateIsChosenTheDropDownShowsTheOneTheFirstSchoolsKeyNames) {
    start();
    // Added before the page opens. The key starts with 09, and the drop-down then shows Ciudad de
    // México instead of Quintana Roo, the usual default.
    harness->scope().get<CentroTrabajoProvider>().addCentro(
        CentroTrabajo(QStringLiteral("c1"), QStringLiteral("Telesecundaria Centro"),
                      QStringLiteral("09DTV0001A"), std::nullopt, std::nullopt, std::nullopt));
    AjustesPage* page = open();
    auto* estado = child<QComboBox>(page, QStringLiteral("estadoCombo"));
    EXPECT_EQ(estado->currentText(), QStringLiteral("Ciudad de México"));
    EXPECT_EQ(page->selectedState(), QStringLiteral("Ciudad de México"));
    // getChosenEstadoMexico() reports only an explicit choice, which is how a suggestion can be
    // told from a stored state.
    EXPECT_EQ(services->services.preferences.getChosenEstadoMexico(), std::nullopt)
        << "a suggestion is not stored as a choice";
    harness->navigator().pop();

    // A chosen state wins over the key; resetting the preferences brings the suggestion back.
    services->services.preferences.saveEstadoMexico(QStringLiteral("Yucatán"));
    // A new page replaces the popped one, so the drop-down has to be looked up again.
    page = open();
    estado = child<QComboBox>(page, QStringLiteral("estadoCombo"));
    EXPECT_EQ(estado->currentText(), QStringLiteral("Yucatán"));
    resetPreferences(page);
    EXPECT_EQ(snack(), QStringLiteral("Limpieza selectiva completada con éxito ✅"));
    EXPECT_EQ(estado->currentText(), QStringLiteral("Ciudad de México"));
    EXPECT_EQ(services->services.preferences.getChosenEstadoMexico(), std::nullopt);
}

TEST_F(AjustesPageTest, WhileAnUploadRunsThePageIsCoveredAndItsActionsAreOff) {
    // A backend that takes connections and never answers keeps the upload waiting.
    test::SilentServer silent;
    ASSERT_NO_FATAL_FAILURE(signInAgainst(silent.server()));
    start();
    addSchool(QStringLiteral("c1"));
    AjustesPage* page = open();

    click(child(page, QStringLiteral("respaldarAhora")));
    EXPECT_EQ(snack(), QStringLiteral("Respaldando datos en la nube..."));
    // Waits until the upload has reached the server, so the checks below run while it is really
    // pending.
    ASSERT_TRUE(waitUntil([&] { return silent.hasConnections(); }));
    EXPECT_TRUE(page->isBusy());
    EXPECT_TRUE(child(page, QStringLiteral("busyOverlay"))->isVisible());
    EXPECT_TRUE(child(harness->shell.get(), QStringLiteral("syncIndicator"))->isVisible());
    for (const char* action : {"respaldarAhora", "descargarNube", "autoguardado", "cargarDemo", "removerDemo",
                               "almacenamientoLocal", "reportarError"})
        EXPECT_FALSE(child(page, QString::fromUtf8(action))->isEnabled()) << action;

    // A click on the covered download does nothing.
    click(child(page, QStringLiteral("descargarNube")));
    // The download begins by asking for confirmation, so an empty list shows that it never
    // started.
    EXPECT_TRUE(dialogs().confirmTitles.isEmpty());

    // Ending the connections makes the waiting upload fail. The page must then uncover itself and
    // enable its actions again, just as it would have to after a success.
    silent.cut();
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_EQ(snack(), QStringLiteral("Error al sincronizar. Revisa tu conexión a internet ❌"));
    EXPECT_TRUE(child(page, QStringLiteral("descargarNube"))->isEnabled());
    EXPECT_FALSE(child(page, QStringLiteral("busyOverlay"))->isVisible());
}

} // namespace
