/*
 * Drives the whole application window as a teacher would, from the sign-in gate to the dashboard,
 * against a local backend process and a temporary store. SignedInTeacher keeps the store and the
 * server for a whole test, while its connect() replaces the client and the services; calling
 * connect() and then launch() therefore acts as a new run on the same data. A window has to be
 * gone before connect() is called, as it works on the services being replaced. Screens change
 * asynchronously, so the tests poll the visible widgets, and answers to dialogs are queued before
 * the click that asks for them.
 */
#include "AppDrawer.h"
#include "AppShell.h"
#include "AuthGate.h"
#include "AwaitTask.h"
#include "DashboardPage.h"
#include "DemoSeederService.h"
#include "GuiTestSupport.h"
#include "KeyValueStore.h"
#include "LocalBackendProcess.h"
#include "PreferencesService.h"
#include "Services.h"
#include "SessionStore.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "TavoruApp.h"
#include "TempStore.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using test::await;
using test::waitUntil;

std::unique_ptr<SupabaseClient> clientFor(const QString& url, const QString& key, const QString& dir) {
    SupabaseClient::Options options;
    options.url = QUrl(url);
    options.anonKey = key;
    // The session lives in a file of the given folder, so a later client on the same folder can
    // restore it.
    options.sessionStore = std::make_shared<FileSessionStore>(dir + QStringLiteral("/session.json"));
    options.timeoutMs = 3000;
    // Reports success without opening anything, so no test starts a browser.
    options.openUrl = [](const QUrl&) { return true; };
    return std::make_unique<SupabaseClient>(std::move(options));
}

// A signed-up teacher on a temporary store, against a local backend of its own.
struct SignedInTeacher {
    // Members are destroyed in reverse order, so this order matters: the services go before the
    // client they were built on, and the server and the store go after both.
    test::TempStore temp;
    test::LocalBackendProcess server;
    std::shared_ptr<test::FakeDialogs> dialogs = std::make_shared<test::FakeDialogs>();
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<Services> services;

    // Without the sign-up the teacher starts signed out, for the test that registers through the
    // window. With it there is an account but still no profile row.
    explicit SignedInTeacher(bool signUp = true) {
        connect(server.url());
        if (signUp)
            await(client->signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
    }

    // This body runs before any member is destroyed, so the client and the server are still there
    // while the last upload ends.
    ~SignedInTeacher() { finishSync(); }

    // The upload a sign-in starts in the background must not outlive the services it runs on.
    void finishSync() {
        // Null on the first connect(), which the constructor calls before any services exist.
        if (services) {
            EXPECT_TRUE(waitUntil([this] { return !services->sync.isSyncing(); }, 20000));
        }
    }

    // A new client and services (as on a new run) for `url`, restoring the stored session.
    void connect(const QString& url) {
        // The order is fixed: wait for the upload, drop the services, and only then replace the
        // client they refer to.
        finishSync();
        services.reset();
        // The key and the folder stay the same for any `url`, so the session file of the previous
        // run is found again.
        client = clientFor(url, server.anonKey(), temp.dir());
        services = std::make_unique<Services>(temp.store(), *client);
        await(client->restoreSession());
    }
    void insertProfile() {
        // Needs a signed-in user for the id. The row has no gender, which the application then
        // reads as "otro".
        QJsonObject row{{QStringLiteral("user_id"), client->currentUser()->id},
                        {QStringLiteral("nombres"), QStringLiteral("Ana")},
                        {QStringLiteral("apellido_paterno"), QStringLiteral("López")},
                        {QStringLiteral("telefono"), QStringLiteral("5512345678")}};
        await(client->insert(QStringLiteral("perfiles_maestros"), row));
    }
    // The window uses the services without owning them. The tests declare it after the teacher, or
    // close it in an inner block, so that it is destroyed first.
    std::unique_ptr<RestartWrapper> launch() {
        auto window = std::make_unique<RestartWrapper>(*services, dialogs);
        window->resize(1100, 850);
        window->show();
        return window;
    }
};

// The gate on screen (a replaced one may wait for deletion beside it).
AuthGate* gateOf(RestartWrapper& window) {
    return test::findVisible<AuthGate>(&window, QStringLiteral("authGate"));
}

// Null while there is no visible gate or while the gate shows another page, so it can be polled at
// any time.
DashboardPage* dashboardOf(RestartWrapper& window) {
    AuthGate* gate = gateOf(window);
    return gate ? qobject_cast<DashboardPage*>(gate->currentPage()) : nullptr;
}

// The page alone is not enough: its data must have finished loading and a group must be selected
// before a test reads from it.
bool dashboardReady(RestartWrapper& window) {
    DashboardPage* dashboard = dashboardOf(window);
    return dashboard && !dashboard->isLoading() && dashboard->selectedGrupo().has_value();
}

void typeInto(QWidget* root, const QString& objectName, const QString& text) {
    auto* edit = test::findVisible<QLineEdit>(root, objectName);
    ASSERT_NE(edit, nullptr) << objectName.toStdString();
    // Typed key by key, so that validators and edit signals run as they do for a user; setText()
    // would bypass them.
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

void click(QWidget* root, const QString& objectName) {
    QWidget* widget = test::findVisible(root, objectName);
    ASSERT_NE(widget, nullptr) << objectName.toStdString();
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A new teacher signs up, completes the profile and lands on the dashboard with the demo school.
TEST(AppFlow, SignUpThenProfileThenTheDashboardWithTheDemoSchool) {
    SignedInTeacher teacher(false);
    auto window = teacher.launch();
    ASSERT_TRUE(waitUntil(
        [&] { return test::findVisible(window.get(), QStringLiteral("switchModeButton")) != nullptr; }));
    // The gate opens in its sign-in form; this switches it to creating an account.
    click(window.get(), QStringLiteral("switchModeButton"));
    typeInto(window.get(), QStringLiteral("emailInput"), QStringLiteral("nueva@example.com"));
    typeInto(window.get(), QStringLiteral("passwordInput"), QStringLiteral("secreta123"));
    click(window.get(), QStringLiteral("mainButton"));
    ASSERT_TRUE(waitUntil(
        [&] { return test::findVisible(window.get(), QStringLiteral("nombresInput")) != nullptr; }));

    typeInto(window.get(), QStringLiteral("nombresInput"), QStringLiteral("Ana Maria"));
    typeInto(window.get(), QStringLiteral("apellidoPaternoInput"), QStringLiteral("Lopez"));
    typeInto(window.get(), QStringLiteral("telefonoInput"), QStringLiteral("5512345678"));
    // Queued first, because clicking the birth date field below asks for the date at once.
    teacher.dialogs->dateAnswers.push_back(QDate(1988, 3, 5));
    click(window.get(), QStringLiteral("fechaNacimientoInput"));
    click(window.get(), QStringLiteral("generoMaestra"));
    click(window.get(), QStringLiteral("guardarPerfilButton"));

    // Allows 30 seconds, as the profile is saved and the demo school created on the way. On
    // failure the message shows the snack bar text and the gate's view, or -1 when there is no
    // gate.
    ASSERT_TRUE(waitUntil([&] { return dashboardReady(*window); }, 30000))
        << window->app().shell().snackBar().currentText().toStdString() << " view "
        << (gateOf(*window) ? int(gateOf(*window)->currentView()) : -1);
    EXPECT_EQ(dashboardOf(*window)->selectedEscuela()->clave(), QString(DemoSeederService::kClaveDemo));
    // Read back from the server, so the profile is known to have left the device; the date picked
    // as 5 March 1988 is stored as ISO text.
    const std::optional<QJsonObject> row = await(teacher.client->selectOne(
        QStringLiteral("perfiles_maestros"), {QStringLiteral("nombres"), QStringLiteral("fecha_nacimiento")},
        teacher.client->currentUser()->id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value(QStringLiteral("fecha_nacimiento")).toString(), QStringLiteral("1988-03-05"));
    EXPECT_EQ(teacher.services->preferences.getMaestroGender(), QStringLiteral("femenino"));
}

TEST(AppFlow, AProfileRowLeadsToTheDashboardAlsoOfflineOnTheNextRun) {
    SignedInTeacher teacher;
    teacher.insertProfile();
    {
        // The inner block destroys the window before connect() replaces the services under it.
        auto window = teacher.launch();
        ASSERT_TRUE(waitUntil([&] { return dashboardReady(*window); }, 20000));
        // The first start with nothing anywhere created the demo school.
        EXPECT_EQ(dashboardOf(*window)->selectedEscuela()->clave(), QString(DemoSeederService::kClaveDemo));
        EXPECT_EQ(teacher.services->preferences.getMaestroFirstName(), QStringLiteral("Ana"));
        EXPECT_EQ(teacher.services->preferences.getMaestroGender(), QStringLiteral("otro"));
        // The whole row is cached, so the edit screen shows it also without network.
        EXPECT_EQ(teacher.services->preferences.getMaestroPhone(), QStringLiteral("5512345678"));
    }
    // Next run without network: the remembered outcome decides.
    teacher.connect(QStringLiteral("http://127.0.0.1:1"));
    // The session comes from the file alone, as the backend cannot be reached at this address.
    ASSERT_TRUE(teacher.client->currentSession().has_value());
    auto window = teacher.launch();
    ASSERT_NE(gateOf(*window), nullptr);
    // Checked before any waiting, while the gate has not yet decided which page to show.
    EXPECT_EQ(gateOf(*window)->currentView(), AuthGate::View::Busy);
    ASSERT_TRUE(waitUntil([&] { return dashboardReady(*window); }, 20000));
}

TEST(AppFlow, AMissingProfileLeadsToTheSetupAlsoOffline) {
    SignedInTeacher teacher;
    {
        auto window = teacher.launch();
        ASSERT_TRUE(waitUntil([&] { return gateOf(*window)->currentView() == AuthGate::View::PerfilSetup; }));
    }
    // The missing profile is remembered as well: without a server to ask, the gate must reach the
    // same view as in the first run.
    teacher.connect(QStringLiteral("http://127.0.0.1:1"));
    auto window = teacher.launch();
    ASSERT_TRUE(waitUntil([&] { return gateOf(*window)->currentView() == AuthGate::View::PerfilSetup; }));
}

TEST(AppFlow, SigningOutFromTheDrawerLeavesNoTeacherRecords) {
    SignedInTeacher teacher;
    teacher.insertProfile();
    auto window = teacher.launch();
    ASSERT_TRUE(waitUntil([&] { return dashboardReady(*window); }, 20000));
    // Makes sure there are student records to remove; on an empty store the loop at the end would
    // pass without proving anything.
    ASSERT_TRUE(teacher.temp.store().documentText(QStringLiteral("alumnos")).has_value());

    // The demo school may not be in the cloud yet: the teacher uploads it on the way out.
    teacher.dialogs->modalAnswers.push_back([](QDialog& dialog) {
        if (auto* upload = dialog.findChild<QPushButton*>(QStringLiteral("subirYCerrarButton")))
            upload->click();
    });
    QTest::mouseClick(test::findVisible(window.get(), QStringLiteral("drawerButton")), Qt::LeftButton);
    QWidget* salir = nullptr;
    // The condition also stores the widget it finds, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(waitUntil(
        [&] { return (salir = test::findVisible(window.get(), QStringLiteral("drawerCerrarSesion"))); }));
    QTest::mouseClick(salir, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] {
            // Looked up again on each poll, since signing out may replace the gate.
            AuthGate* gate = gateOf(*window);
            return gate && gate->currentView() == AuthGate::View::Login;
        },
        30000));
    // Keys that hold no user data may remain, so the loop tests each key and does not expect an
    // empty store.
    for (const QString& key : teacher.temp.store().keys())
        EXPECT_FALSE(PreferencesService::isUserDataKey(key)) << key.toStdString();
    EXPECT_FALSE(teacher.client->currentSession().has_value());
}

TEST(AppFlow, ARestartBuildsANewTreeFromTheGate) {
    SignedInTeacher teacher;
    teacher.insertProfile();
    auto window = teacher.launch();
    ASSERT_TRUE(waitUntil([&] { return dashboardReady(*window); }, 20000));
    // A QPointer turns null when its object is destroyed, which lets the test see the old tree go.
    QPointer<TavoruApp> before = &window->app();
    window->restart();
    EXPECT_EQ(window->generation(), 2);
    // The old tree may be deleted later from the event loop, hence a wait and not an immediate
    // check.
    ASSERT_TRUE(waitUntil([&] { return before.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return dashboardReady(*window); }, 20000));
}

} // namespace
} // namespace tavoru
