#include "AuthScreenTest.h"
#include "KeyValueStore.h"
#include "PreferencesService.h"
#include "UpdatePasswordPage.h"

#include <QPushButton>

using namespace tavoru;
using namespace tavoru::test;

namespace {

class UpdatePasswordPageTest : public AuthScreenTest {
protected:
    UpdatePasswordPage* open() {
        auto* page = new UpdatePasswordPage(harness->scope(), [this] { ++finishedCount; });
        harness->navigator().push(page);
        return page;
    }
    int finishedCount = 0;
};

TEST_F(UpdatePasswordPageTest, ShortPasswordsAreRefusedAndATrimmedOneIsStored) {
    signUpTeacher();
    UpdatePasswordPage* page = open();
    QLineEdit* field = input(QStringLiteral("newPasswordInput"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);

    for (const QString& tooShort : {QStringLiteral("abcde"), QStringLiteral("      "), QStringLiteral("  abcde  ")}) {
        SCOPED_TRACE(tooShort.toStdString());
        harness->shell->snackBar().hide();
        field->setText(tooShort);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(page->isBusy());
        EXPECT_EQ(snack(), QStringLiteral("La contraseña debe tener al menos 6 caracteres"));
        EXPECT_EQ(snackKind(), SnackKind::Error);
    }

    field->setText(QStringLiteral("  nueva123  "));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("updatePasswordButton")), Qt::LeftButton);
    ASSERT_TRUE(page->isBusy());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("cancelRecoveryButton"))->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return finishedCount == 1; }));
    EXPECT_EQ(snack(), QStringLiteral("Contraseña actualizada correctamente."));
    EXPECT_EQ(snackKind(), SnackKind::Success);

    await(client().signOut());
    EXPECT_NO_THROW(await(client().signInWithPassword(kEmail, QStringLiteral("nueva123"))));
}

TEST_F(UpdatePasswordPageTest, CancelClearsTheTeachersDataSignsOutAndFinishes) {
    signUpTeacher();
    PreferencesService::saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"), QStringLiteral("femenino"));
    PreferencesService::saveEstadoMexico(QStringLiteral("Yucatán"));
    temp.store().setText(QStringLiteral("centros_trabajo"), QByteArrayLiteral("[]"));
    open();

    QTest::mouseClick(find<QPushButton>(QStringLiteral("cancelRecoveryButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return finishedCount == 1; }));
    EXPECT_FALSE(client().currentSession().has_value());
    EXPECT_TRUE(PreferencesService::getMaestroFirstName().isEmpty());
    EXPECT_FALSE(temp.store().text(QStringLiteral("centros_trabajo")).has_value());
    EXPECT_EQ(PreferencesService::getEstadoMexico(), QStringLiteral("Yucatán"));
}

} // namespace
