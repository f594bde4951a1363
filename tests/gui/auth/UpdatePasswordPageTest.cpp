#include "UpdatePasswordPage.h"
#include "AuthScreenTest.h"
#include "KeyValueStore.h"
#include "PreferencesService.h"

#include <QPushButton>

#include <sqlite3.h>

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

    for (const QString& tooShort :
         {QStringLiteral("abcde"), QStringLiteral("      "), QStringLiteral("  abcde  ")}) {
        SCOPED_TRACE(tooShort.toStdString());
        harness->shell->snackBar().hide();
        field->setText(tooShort);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(page->isBusy());
        EXPECT_EQ(snack(), QStringLiteral("La contraseña debe tener al menos 6 caracteres"));
        EXPECT_EQ(snackKind(), SnackKind::Error);
    }

    // The backend's refusal reads as a Spanish sentence.
    field->setText(kPassword);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_EQ(snack(), QStringLiteral("La nueva contraseña debe ser distinta de la anterior."));
    EXPECT_EQ(snackKind(), SnackKind::Error);
    EXPECT_EQ(finishedCount, 0);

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
    preferences().saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"),
                                     QStringLiteral("femenino"));
    preferences().saveEstadoMexico(QStringLiteral("Yucatán"));
    store().setDocumentText(QStringLiteral("centros_trabajo"), QByteArrayLiteral("[]"));
    RestorePointService& points = services->services.restorePoints;
    points.create(RestorePointReason::CloudDownload);
    open();

    QTest::mouseClick(find<QPushButton>(QStringLiteral("cancelRecoveryButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return finishedCount == 1; }));
    EXPECT_FALSE(client().currentSession().has_value());
    EXPECT_TRUE(preferences().getMaestroFirstName().isEmpty());
    EXPECT_FALSE(store().documentText(QStringLiteral("centros_trabajo")).has_value());
    EXPECT_EQ(preferences().getEstadoMexico(), QStringLiteral("Yucatán"));
    // The restore points hold the same records: the next account on this computer must not see them.
    EXPECT_TRUE(points.list().isEmpty());
}

// While the teacher's data cannot be cleared, cancelling says why and signs nobody out; the next
// try, with the store writable again, goes through.
TEST(UpdatePasswordPageCancel, AFailedClearKeepsTheTeacherSignedInAndTheScreenUsable) {
    TestServices services({}, 50);
    services.store().setString(QStringLiteral("maestro_nombres"), QStringLiteral("Ana"));
    GuiHarness harness(services.services);
    int finished = 0;
    harness.navigator().push(new UpdatePasswordPage(harness.scope(), [&finished] { ++finished; }));
    auto* cancel = findVisible<QPushButton>(harness.shell.get(), QStringLiteral("cancelRecoveryButton"));
    ASSERT_NE(cancel, nullptr);

    // Another connection holds the write lock longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(services.temp.storePath().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(harness.snack().startsWith(QStringLiteral("Error inesperado: ")))
        << harness.snack().toStdString();
    EXPECT_EQ(harness.shell->snackBar().currentKind(), SnackKind::Error);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(
        findVisible<QPushButton>(harness.shell.get(), QStringLiteral("updatePasswordButton"))->isEnabled());
    EXPECT_EQ(services->preferences.getMaestroFirstName(), QStringLiteral("Ana"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 0);

    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_TRUE(services->preferences.getMaestroFirstName().isEmpty());
}

} // namespace
