#include "AuthScreenTest.h"
#include "CentroTrabajoProvider.h"
#include "DemoSeederService.h"
#include "EditarPerfilPage.h"
#include "KeyValueStore.h"
#include "PerfilSetupPage.h"
#include "PreferencesService.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>

using namespace tavoru;
using namespace tavoru::test;

namespace {

const QStringList kAllColumns{QStringLiteral("user_id"),          QStringLiteral("nombres"),
                              QStringLiteral("apellido_paterno"), QStringLiteral("apellido_materno"),
                              QStringLiteral("fecha_nacimiento"), QStringLiteral("telefono"),
                              QStringLiteral("genero"),           QStringLiteral("created_at"),
                              QStringLiteral("updated_at")};

class PerfilPagesTest : public AuthScreenTest {
protected:
    void SetUp() override {
        AuthScreenTest::SetUp();
        harness->scope().setRoute(Route::Gate, [] {
            auto* gate = new QLabel(QStringLiteral("gate"));
            gate->setObjectName(QStringLiteral("gateStub"));
            return gate;
        });
    }

    // Types `text` key by key; QTest only sends ASCII keys, so accented text is inserted whole.
    void type(const QString& input, const QString& text) {
        QLineEdit* edit = this->input(input);
        edit->clear();
        const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }
    // Answers the date picker with `date` and clicks the birth-date field.
    void pickDate(const QDate& date) {
        harness->dialogs->dateAnswers.push_back(date);
        QTest::mouseClick(input(QStringLiteral("fechaNacimientoInput")), Qt::LeftButton);
    }
    bool selected(const QString& button) {
        return find<QAbstractButton>(button)->property("selected").toBool();
    }
    std::optional<QJsonObject> backendRow(const QString& userId) {
        return await(client().selectOne(QStringLiteral("perfiles_maestros"), kAllColumns, userId));
    }
    bool demoSchoolStored() {
        const std::optional<QByteArray> centros = store().documentText(QStringLiteral("centros_trabajo"));
        return centros && centros->contains(QByteArray(DemoSeederService::kClaveDemo.data()));
    }
    // A screen under the edit screen, as the settings screen will be.
    void pushBase() { harness->navigator().push(new QWidget); }
};

TEST_F(PerfilPagesTest, SetupRefusesAnIncompleteProfileAndStoresNothing) {
    const QString userId = signUpTeacher();
    struct Case {
        const char* name;
        QString nombres, paterno, telefonoTyped;
        bool withDate;
        QString field, fieldMessage, snackMessage;
    };
    const QString phoneMessage = QStringLiteral("Ingresa un celular válido (10 dígitos)");
    const Case cases[] = {
        // Only digits get in as they are typed: nine of them here.
        {"nine-digit phone", QStringLiteral("Ana"), QStringLiteral("López"), QStringLiteral("55-1234-567a"),
         true, QStringLiteral("telefonoField"), phoneMessage, QString()},
        {"names missing", QString(), QString(), QStringLiteral("5512345678"), true,
         QStringLiteral("apellidoPaternoField"), QStringLiteral("Requerido"), QString()},
        {"no birth date", QStringLiteral("Ana"), QStringLiteral("López"), QStringLiteral("5512345678"), false,
         QString(), QString(), QStringLiteral("Por favor selecciona tu fecha de nacimiento")},
        {"surname longer than the register prints", QStringLiteral("Ana"),
         QStringLiteral("\u202e") + QString(121, QChar(0x00F1)), QStringLiteral("5512345678"), true,
         QStringLiteral("apellidoPaternoField"),
         QStringLiteral("El apellido paterno es demasiado largo (máximo 120 caracteres)."), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness->shell->snackBar().hide();
        auto* page = new PerfilSetupPage(harness->scope());
        harness->navigator().replaceAll(page);
        type(QStringLiteral("nombresInput"), c.nombres);
        type(QStringLiteral("apellidoPaternoInput"), c.paterno);
        type(QStringLiteral("telefonoInput"), c.telefonoTyped);
        if (c.withDate)
            pickDate(QDate(1988, 3, 5));
        QTest::mouseClick(find<QPushButton>(QStringLiteral("guardarPerfilButton")), Qt::LeftButton);

        EXPECT_FALSE(page->isSaving());
        if (!c.field.isEmpty()) {
            EXPECT_EQ(find<FormField>(c.field)->error(), c.fieldMessage);
        }
        EXPECT_EQ(snack(), c.snackMessage);
        EXPECT_EQ(harness->navigator().top(), page);
    }
    EXPECT_TRUE(preferences().getMaestroFirstName().isEmpty());
    EXPECT_FALSE(backendRow(userId).has_value());
    EXPECT_FALSE(demoSchoolStored());
}

TEST_F(PerfilPagesTest, SetupCreatesTheRowCachesTheProfileSeedsTheDemoSchoolAndReturnsToTheGate) {
    const QString userId = signUpTeacher();
    auto* page = new PerfilSetupPage(harness->scope());
    harness->navigator().push(page);
    EXPECT_TRUE(selected(QStringLiteral("generoMaestra")));
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("generoMaestro")), Qt::LeftButton);
    EXPECT_TRUE(selected(QStringLiteral("generoMaestro")));
    EXPECT_FALSE(selected(QStringLiteral("generoMaestra")));

    type(QStringLiteral("nombresInput"), QStringLiteral(" Ana\x1b\u202e  María\t"));
    type(QStringLiteral("apellidoPaternoInput"), QStringLiteral("López "));
    type(QStringLiteral("apellidoMaternoInput"), QStringLiteral("Paz"));
    EXPECT_EQ(input(QStringLiteral("fechaNacimientoInput"))->placeholderText(),
              QStringLiteral("Seleccionar fecha"));
    pickDate(QDate(1988, 3, 5));
    EXPECT_EQ(input(QStringLiteral("fechaNacimientoInput"))->text(), QStringLiteral("05 / 03 / 1988"));
    ASSERT_EQ(harness->dialogs->dateRequests.size(), 1u);
    EXPECT_EQ(harness->dialogs->dateRequests[0].initial, QDate(1990, 1, 1));
    EXPECT_EQ(harness->dialogs->dateRequests[0].first, QDate(1940, 1, 1));
    EXPECT_EQ(harness->dialogs->dateRequests[0].last, QDate::currentDate());

    type(QStringLiteral("telefonoInput"), QStringLiteral("5512345678"));
    QTest::keyClick(input(QStringLiteral("telefonoInput")), Qt::Key_Return);
    EXPECT_TRUE(page->isSaving());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("guardarPerfilButton"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("cancelarSalirButton"))->isEnabled());
    ASSERT_TRUE(
        waitUntil([&] { return harness->navigator().top()->objectName() == QStringLiteral("gateStub"); }));

    const std::optional<QJsonObject> row = backendRow(userId);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value(QStringLiteral("user_id")).toString(), userId);
    EXPECT_EQ(row->value(QStringLiteral("nombres")).toString(), QStringLiteral("Ana María"));
    EXPECT_EQ(row->value(QStringLiteral("apellido_paterno")).toString(), QStringLiteral("López"));
    EXPECT_EQ(row->value(QStringLiteral("apellido_materno")).toString(), QStringLiteral("Paz"));
    EXPECT_EQ(row->value(QStringLiteral("fecha_nacimiento")).toString(), QStringLiteral("1988-03-05"));
    EXPECT_EQ(row->value(QStringLiteral("telefono")).toString(), QStringLiteral("5512345678"));
    EXPECT_EQ(row->value(QStringLiteral("genero")).toString(), QStringLiteral("masculino"));
    const QRegularExpression localStamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?$)"));
    for (const char* stamp : {"created_at", "updated_at"}) {
        EXPECT_TRUE(localStamp.match(row->value(QLatin1String(stamp)).toString()).hasMatch()) << stamp;
    }

    EXPECT_EQ(preferences().getMaestroFirstName(), QStringLiteral("Ana María"));
    EXPECT_EQ(preferences().getMaestroLastName(), QStringLiteral("López"));
    EXPECT_EQ(preferences().getMaestroGender(), QStringLiteral("masculino"));
    EXPECT_EQ(preferences().getMaestroBirthDate(), QStringLiteral("1988-03-05"));
    EXPECT_EQ(preferences().getChosenEstadoMexico(), std::nullopt) << "no state was shown, none is stored";
    EXPECT_TRUE(demoSchoolStored());
}

TEST_F(PerfilPagesTest, SetupSuggestsTheStateOfTheFirstSchoolsKeyAndStoresTheOneShown) {
    signUpTeacher();
    const auto estado = [&] { return find<QComboBox>(QStringLiteral("estadoInput")); };

    // Without a school nor a stored state nothing is chosen (saving then stores none: see above).
    harness->navigator().replaceAll(new PerfilSetupPage(harness->scope()));
    EXPECT_EQ(estado()->currentIndex(), -1);
    EXPECT_EQ(estado()->count(), 32);
    EXPECT_EQ(estado()->placeholderText(), QStringLiteral("Selecciona tu estado"));

    // A state chosen before wins over a school's key.
    harness->scope().get<CentroTrabajoProvider>().addCentro(
        CentroTrabajo(QStringLiteral("c1"), QStringLiteral("Telesecundaria Golfo"),
                      QStringLiteral("30ETV0001A"), std::nullopt, std::nullopt, std::nullopt));
    preferences().saveEstadoMexico(QStringLiteral("Sonora"));
    harness->navigator().replaceAll(new PerfilSetupPage(harness->scope()));
    EXPECT_EQ(estado()->currentText(), QStringLiteral("Sonora"));

    // Otherwise the key's state is shown, and saving stores it.
    preferences().resetAppPreferences();
    harness->navigator().replaceAll(new PerfilSetupPage(harness->scope()));
    EXPECT_EQ(estado()->currentText(), QStringLiteral("Veracruz"));
    type(QStringLiteral("nombresInput"), QStringLiteral("Ana"));
    type(QStringLiteral("apellidoPaternoInput"), QStringLiteral("López"));
    pickDate(QDate(1988, 3, 5));
    type(QStringLiteral("telefonoInput"), QStringLiteral("5512345678"));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("guardarPerfilButton")), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return harness->navigator().top()->objectName() == QStringLiteral("gateStub"); }));
    EXPECT_EQ(preferences().getChosenEstadoMexico(), QStringLiteral("Veracruz"));
}

TEST_F(PerfilPagesTest, SetupWithoutASessionReportsItAndCancelSignsOutAfterClearingData) {
    auto* page = new PerfilSetupPage(harness->scope());
    harness->navigator().push(page);
    type(QStringLiteral("nombresInput"), QStringLiteral("Ana"));
    type(QStringLiteral("apellidoPaternoInput"), QStringLiteral("López"));
    type(QStringLiteral("telefonoInput"), QStringLiteral("5512345678"));
    pickDate(QDate(1988, 3, 5));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("guardarPerfilButton")), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Error inesperado: No hay sesión activa."));
    EXPECT_EQ(snackKind(), SnackKind::Error);
    EXPECT_FALSE(page->isSaving());
    EXPECT_TRUE(preferences().getMaestroFirstName().isEmpty());
    EXPECT_FALSE(demoSchoolStored());

    signUpTeacher();
    preferences().saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"),
                                     QStringLiteral("femenino"));
    preferences().saveEstadoMexico(QStringLiteral("Yucatán"));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("cancelarSalirButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !client().currentSession().has_value(); }));
    EXPECT_TRUE(preferences().getMaestroFirstName().isEmpty());
    EXPECT_EQ(preferences().getEstadoMexico(), QStringLiteral("Yucatán"));
}

TEST_F(PerfilPagesTest, EditWithoutNetworkStillCachesConfirmsAndCloses) {
    signUpTeacher();
    preferences().saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"),
                                     QStringLiteral("femenino"), QStringLiteral("Paz"),
                                     QStringLiteral("5512345678"), QStringLiteral("1988-03-05"));
    server.reset(); // the backend goes away; the session stays on this computer
    pushBase();
    auto* page = new EditarPerfilPage(harness->scope());
    QSignalSpy finished(page, &EditarPerfilPage::finished);
    harness->navigator().push(page);

    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(input(QStringLiteral("nombresInput"))->text(), QStringLiteral("Ana"));
    EXPECT_EQ(input(QStringLiteral("apellidoMaternoInput"))->text(), QStringLiteral("Paz"));
    EXPECT_EQ(input(QStringLiteral("fechaNacimientoInput"))->text(), QStringLiteral("05 / 03 / 1988"));
    EXPECT_TRUE(selected(QStringLiteral("generoMaestra")));
    ASSERT_TRUE(
        waitUntil([] { return consoleHas(QStringLiteral("Error syncing profile from Supabase: ")); }));
    EXPECT_EQ(input(QStringLiteral("nombresInput"))->text(), QStringLiteral("Ana"));

    type(QStringLiteral("nombresInput"), QStringLiteral(" Ana Sofía "));
    type(QStringLiteral("telefonoInput"), QStringLiteral("123")); // any number of digits here
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("generoMaestro")), Qt::LeftButton);
    harness->dialogs->dateAnswers.push_back(QDate(1987, 12, 24));
    QTest::mouseClick(input(QStringLiteral("fechaNacimientoInput")), Qt::LeftButton);
    EXPECT_EQ(harness->dialogs->dateRequests.back().initial, QDate(1988, 3, 5));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("guardarCambiosButton")), Qt::LeftButton);

    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished.first().first().toBool(), true);
    EXPECT_TRUE(consoleHas(QStringLiteral("Supabase update skipped (offline): ")));
    EXPECT_EQ(snack(), QStringLiteral("Perfil actualizado correctamente ✅"));
    EXPECT_EQ(snackKind(), SnackKind::Primary);
    EXPECT_EQ(harness->navigator().depth(), 1);
    EXPECT_EQ(preferences().getMaestroFirstName(), QStringLiteral("Ana Sofía"));
    EXPECT_EQ(preferences().getMaestroMaterno(), QStringLiteral("Paz"));
    EXPECT_EQ(preferences().getMaestroPhone(), QStringLiteral("123"));
    EXPECT_EQ(preferences().getMaestroGender(), QStringLiteral("masculino"));
    EXPECT_EQ(preferences().getMaestroBirthDate(), QStringLiteral("1987-12-24"));
}

TEST_F(PerfilPagesTest, EditRefreshesFromTheBackendAndSavesThere) {
    const QString userId = signUpTeacher();
    preferences().saveMaestroProfile(QStringLiteral("Vieja"), QStringLiteral("Cache"),
                                     QStringLiteral("otro"));
    QJsonObject row{{QStringLiteral("user_id"), userId},
                    {QStringLiteral("nombres"), QStringLiteral("Ana")},
                    {QStringLiteral("apellido_paterno"), QStringLiteral("López")},
                    {QStringLiteral("apellido_materno"), QStringLiteral("Paz")},
                    {QStringLiteral("telefono"), QStringLiteral("5512345678")},
                    {QStringLiteral("fecha_nacimiento"), QStringLiteral("1988-03-05")}}; // no genero
    await(client().insert(QStringLiteral("perfiles_maestros"), row));
    pushBase();
    harness->navigator().push(new EditarPerfilPage(harness->scope()));

    ASSERT_TRUE(
        waitUntil([&] { return input(QStringLiteral("nombresInput"))->text() == QStringLiteral("Ana"); }));
    EXPECT_TRUE(selected(QStringLiteral("generoMaestra"))); // an absent genero reads as femenino
    EXPECT_EQ(input(QStringLiteral("fechaNacimientoInput"))->text(), QStringLiteral("05 / 03 / 1988"));
    EXPECT_EQ(preferences().getMaestroLastName(), QStringLiteral("López"));
    EXPECT_EQ(preferences().getMaestroPhone(), QStringLiteral("5512345678"));
    EXPECT_EQ(preferences().getMaestroGender(), QStringLiteral("femenino"));

    type(QStringLiteral("apellidoMaternoInput"), QStringLiteral("Ruiz "));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("guardarCambiosButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return harness->navigator().depth() == 1; }));
    const std::optional<QJsonObject> saved = backendRow(userId);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->value(QStringLiteral("apellido_materno")).toString(), QStringLiteral("Ruiz"));
    EXPECT_EQ(saved->value(QStringLiteral("genero")).toString(), QStringLiteral("femenino"));
    EXPECT_FALSE(saved->value(QStringLiteral("updated_at")).toString().isEmpty());
    EXPECT_FALSE(consoleHas(QStringLiteral("Supabase update skipped")));
}

TEST_F(PerfilPagesTest, EditHighlightsTheCachedGenderAndNeitherForOtro) {
    const struct {
        const char* genero;
        bool maestra, maestro;
    } cases[] = {{"otro", false, false}, {"femenino", true, false}, {"masculino", false, true}};
    pushBase();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.genero);
        preferences().saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"),
                                         QString::fromLatin1(c.genero));
        harness->navigator().push(new EditarPerfilPage(harness->scope()));
        EXPECT_EQ(selected(QStringLiteral("generoMaestra")), c.maestra);
        EXPECT_EQ(selected(QStringLiteral("generoMaestro")), c.maestro);
        if (!c.maestra && !c.maestro) {
            QTest::mouseClick(find<QAbstractButton>(QStringLiteral("generoMaestra")), Qt::LeftButton);
            EXPECT_TRUE(selected(QStringLiteral("generoMaestra")));
            EXPECT_FALSE(selected(QStringLiteral("generoMaestro")));
        }
        harness->navigator().pop();
        QCoreApplication::processEvents();
    }
}

} // namespace
