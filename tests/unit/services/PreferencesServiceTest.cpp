/*
 * Checks how PreferencesService turns store keys into the teacher's profile, greeting, sync log
 * and settings, and which keys its clearing and reset methods take away. Some tests write through
 * the service and look at the raw store; others plant raw values and read them through the
 * service. Both sides work on one temporary store held by the fixture, so key names and stored
 * spellings are pinned along with the results. Renaming a key fails here even if the service still
 * agrees with itself.
 */
#include "PreferencesService.h"
#include "RecordFormatError.h"
#include "ServicesTestSupport.h"
#include "TempStore.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using P = PreferencesService;

class ServicesPreferences : public ::testing::Test {
protected:
    // Must stay declared above prefs: members are built in declaration order, and prefs is
    // constructed from this store.
    test::TempStore temp;
    KeyValueStore& store() { return temp.store(); }
    PreferencesService prefs{temp.store()};

    // Stores every key with a text value, in one write.
    void storeKeys(const QStringList& keys) {
        // Each value names its own key, so a test can tell that a kept key still holds its own
        // text and was not overwritten.
        WriteBatch batch;
        for (const QString& key : keys)
            batch.setDocumentText(key, "valor de " + key.toUtf8());
        store().write(batch);
    }
    // `keys` in the store's order (by their UTF-8 bytes), as keys() lists them.
    static QStringList inStoreOrder(QStringList keys) {
        // QString's own operator< compares UTF-16 code units, which orders characters beyond
        // U+FFFF differently from their UTF-8 bytes. The list is taken by value, so sorting it
        // leaves the caller's list as it was.
        std::sort(keys.begin(), keys.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        return keys;
    }
};

TEST_F(ServicesPreferences, GettersGiveDefaultsForAbsentOrMistypedKeys) {
    store().setBool(QStringLiteral("maestro_nombres"), true); // wrong type reads as absent
    // The text "false" is not a boolean, so the switch must still read as its default, true, and
    // not be converted.
    store().setString(QStringLiteral("settings_auto_sync_enabled"), QStringLiteral("false"));

    EXPECT_EQ(prefs.getMaestroFirstName(), QString());
    EXPECT_EQ(prefs.getMaestroLastName(), QString());
    EXPECT_EQ(prefs.getMaestroMaterno(), QString());
    EXPECT_EQ(prefs.getMaestroPhone(), QString());
    // Gender, state and the sync switch have defaults of their own; the other text getters fall
    // back to empty text.
    EXPECT_EQ(prefs.getMaestroGender(), QStringLiteral("otro"));
    EXPECT_EQ(prefs.getMaestroBirthDate(), QString());
    EXPECT_EQ(prefs.getEstadoMexico(), QStringLiteral("Quintana Roo"));
    EXPECT_TRUE(prefs.isAutoSyncEnabled());
    EXPECT_EQ(prefs.getProfileCheckOutcome(), std::nullopt);

    // Both values differ from the defaults, which shows that the getters read what was saved.
    prefs.saveEstadoMexico(QStringLiteral("Yucatán"));
    prefs.setAutoSyncEnabled(false);
    EXPECT_EQ(prefs.getEstadoMexico(), QStringLiteral("Yucatán"));
    EXPECT_FALSE(prefs.isAutoSyncEnabled());
}

TEST_F(ServicesPreferences, SaveProfileWritesEveryFieldAndKeepsBirthDateWhenEmpty) {
    // The arguments are first names, first surname, gender, second surname, telephone and birth
    // date. The last three can be left out, as the second call below does.
    prefs.saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"), QStringLiteral("femenino"),
                             QStringLiteral("Ruiz"), QStringLiteral("9981234567"),
                             QStringLiteral("1985-04-12"));
    EXPECT_EQ(prefs.getMaestroMaterno(), QStringLiteral("Ruiz"));
    EXPECT_EQ(prefs.getMaestroPhone(), QStringLiteral("9981234567"));

    // The gate saves only names and gender: the second surname and telephone become empty, the date stays.
    prefs.saveMaestroProfile(QStringLiteral("Ana María"), QStringLiteral("Pérez"), QStringLiteral("otro"));
    EXPECT_EQ(prefs.getMaestroFirstName(), QStringLiteral("Ana María"));
    EXPECT_EQ(prefs.getMaestroLastName(), QStringLiteral("Pérez"));
    EXPECT_EQ(prefs.getMaestroGender(), QStringLiteral("otro"));
    // The raw keys are read here because the getters also give empty text for a key that is
    // missing.
    EXPECT_EQ(store().string(QStringLiteral("maestro_materno")), QString());
    EXPECT_EQ(store().string(QStringLiteral("maestro_telefono")), QString());
    // A missing date argument means that there is no new date, so it must not erase the stored
    // one, unlike the second surname and the telephone.
    EXPECT_EQ(prefs.getMaestroBirthDate(), QStringLiteral("1985-04-12"));
}

TEST_F(ServicesPreferences, NamesTrimOnlyTheEndsAndFallBack) {
    struct Case {
        const char* nombres;
        const char* apellidos;
        const char* name;
        const char* shortName;
    };
    // The full name joins both parts with one space and trims the result: " Ana María " and
    // "López" become "Ana María  López", where the trailing space of the first part survives as a
    // double space. The short name takes just the first word of the given names, so "Luis
    // Alberto" with "Soto" gives "Luis Soto". If nothing but blanks is left, both fall back to
    // "Maestro(a)".
    const Case cases[] = {
        {" Ana María ", "López", "Ana María  López", "Ana López"},
        {"Luis  Alberto", "Soto", "Luis  Alberto Soto", "Luis Soto"},
        {"Luis", "", "Luis", "Luis"},
        {"", "Soto", "Soto", "Soto"},
        {"  ", " ", "Maestro(a)", "Maestro(a)"},
        {nullptr, nullptr, "Maestro(a)", "Maestro(a)"}, // keys absent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The null case saves nothing, so without these removals it would read the names left by
        // the case before it.
        store().remove(QStringLiteral("maestro_nombres"));
        store().remove(QStringLiteral("maestro_apellidos"));
        if (c.nombres)
            prefs.saveMaestroProfile(QString::fromUtf8(c.nombres), QString::fromUtf8(c.apellidos),
                                     QStringLiteral("otro"));
        EXPECT_EQ(prefs.getMaestroName(), QString::fromUtf8(c.name));
        EXPECT_EQ(prefs.getMaestroShortName(), QString::fromUtf8(c.shortName));
    }
}

// The greeting is fixed by the date despite the method's name. The numbers beside the cases equal
// QDate::dayOfWeek() (Monday 1 to Sunday 7) modulo 5: Friday is 5 % 5 = 0, Saturday 6 % 5 = 1 and
// Sunday 7 % 5 = 2. Saturday therefore shares its text with Monday, and Sunday with Tuesday.
TEST_F(ServicesPreferences, GreetingDependsOnGenderAndWeekday) {
    struct Case {
        const char* gender;
        QDate day;
        const char* greeting;
    };
    // 2025-09-01 is a Monday.
    const Case cases[] = {
        {"masculino", QDate(2025, 9, 5), "¡Buen día, Maestro Juan Pérez!"},             // Friday: 0
        {"masculino", QDate(2025, 9, 1), "¡De vuelta al trabajo, Maestro Juan Pérez!"}, // Monday: 1
        {"masculino", QDate(2025, 9, 7), "¡Listo para enseñar, Maestro Juan Pérez!"},   // Sunday: 2
        {"masculino", QDate(2025, 9, 3), "¡Hola de nuevo, Maestro Juan Pérez!"},        // Wednesday: 3
        {"masculino", QDate(2025, 9, 4), "¡Bienvenido, Maestro Juan Pérez!"},           // Thursday: 4
        {"femenino", QDate(2025, 9, 6), "¡De vuelta al trabajo, Maestra Juan Pérez!"},  // Saturday: 1
        {"femenino", QDate(2025, 9, 2), "¡Lista para enseñar, Maestra Juan Pérez!"},    // Tuesday: 2
        {"femenino", QDate(2025, 9, 4), "¡Bienvenida, Maestra Juan Pérez!"},
        {"otro", QDate(2025, 9, 2), "¡Listo para hoy, Juan Pérez!"},
        {"otro", QDate(2025, 9, 4), "¡Bienvenido(a), Juan Pérez!"},
        {"Masculino", QDate(2025, 9, 5), "¡Buen día, Juan Pérez!"}, // not one of the stored values
    };
    // The last case has a capital letter in the gender. The comparison is exact, so it gets the
    // neutral form without the title Maestro or Maestra.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.greeting);
        // Two given names are stored but the greetings expect "Juan Pérez", so the greeting must
        // use the short name.
        prefs.saveMaestroProfile(QStringLiteral("Juan Carlos"), QStringLiteral("Pérez"),
                                 QString::fromUtf8(c.gender));
        EXPECT_EQ(prefs.getRandomGreeting(c.day), QString::fromUtf8(c.greeting));
    }
}

TEST_F(ServicesPreferences, GreetingWithoutAnyProfileOnWednesday) {
    // With no keys stored, gender reads as "otro" and the name as "Maestro(a)"; Wednesday is 3,
    // which selects "Hola de nuevo".
    EXPECT_EQ(prefs.getRandomGreeting(QDate(2025, 9, 3)), QStringLiteral("¡Hola de nuevo, Maestro(a)!"));
}

TEST_F(ServicesPreferences, SyncLogKeepsTheFiftyNewestFirst) {
    // The seconds are cut off, not rounded: 07:05:59 is logged as 07:05.
    prefs.addSyncLog(QStringLiteral("AutoSync Exitosa ✅"), QTime(7, 5, 59));
    // Pins the stored form: a compact JSON array of strings, with the emoji kept as plain UTF-8
    // and not escaped.
    EXPECT_EQ(store().text(QStringLiteral("app_sync_logs")), QByteArray("[\"[07:05] AutoSync Exitosa ✅\"]"));

    // With the entry above this makes 51 additions, one more than the log holds.
    for (int i = 1; i <= 50; ++i)
        prefs.addSyncLog(QStringLiteral("entrada %1").arg(i), QTime(23, 0));
    const QStringList logs = prefs.getSyncLogs();
    // Asserted, because first() and last() below must not be called on an empty list.
    ASSERT_EQ(logs.size(), 50);
    EXPECT_EQ(logs.first(), QStringLiteral("[23:00] entrada 50"));
    EXPECT_EQ(logs.last(), QStringLiteral("[23:00] entrada 1")); // the first entry was pushed out
}

TEST_F(ServicesPreferences, MalformedSyncLogFailsAndIsLeftAlone) {
    // In turn: text that is not JSON, JSON that is not an array, an array with an element that is
    // not a string, and empty text. Empty text counts as malformed and not as an empty log.
    const QByteArray texts[] = {"no es json", "{\"a\":1}", "[\"ok\", 3]", ""};
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        store().setText(QStringLiteral("app_sync_logs"), text);
        EXPECT_THROW(prefs.addSyncLog(QStringLiteral("x")), RecordFormatError);
        // A failed addition must not replace the text it could not read, or the old entries would
        // be lost for good.
        EXPECT_EQ(store().text(QStringLiteral("app_sync_logs")), text);
    }
    // A value of the wrong type also fails here, whereas the profile getters treat one as absent.
    store().setBool(QStringLiteral("app_sync_logs"), true);
    EXPECT_THROW(prefs.addSyncLog(QStringLiteral("x")), RecordFormatError);
    EXPECT_EQ(store().boolean(QStringLiteral("app_sync_logs")), true);
}

TEST_F(ServicesPreferences, ProfileCheckOutcomeRoundTrip) {
    prefs.saveProfileCheckOutcome(ProfileCheckOutcome::Missing);
    EXPECT_EQ(store().string(QStringLiteral("auth_profile_check")), QStringLiteral("missing"));
    EXPECT_EQ(prefs.getProfileCheckOutcome(), ProfileCheckOutcome::Missing);
    prefs.saveProfileCheckOutcome(ProfileCheckOutcome::Ready);
    EXPECT_EQ(prefs.getProfileCheckOutcome(), ProfileCheckOutcome::Ready);
    // A stored word that matches no outcome reads as no outcome at all and does not throw.
    store().setString(QStringLiteral("auth_profile_check"), QStringLiteral("quizá"));
    EXPECT_EQ(prefs.getProfileCheckOutcome(), std::nullopt);
}

TEST_F(ServicesPreferences, ClearAllUserDataRemovesRecordsAndTeacherKeysOnly) {
    // Besides fixed names this holds keys matched by their beginning: traits per group, even with
    // nothing after the prefix, trimester keys, and an "alumnos.unreadable." copy with a number
    // after it.
    const QStringList removed = {
        QStringLiteral("centros_trabajo"),
        QStringLiteral("grupos"),
        QStringLiteral("alumnos"),
        QStringLiteral("asistencias"),
        QStringLiteral("evidencias_data"),
        QStringLiteral("calificaciones_data"),
        QStringLiteral("calendarios_escolares"),
        QStringLiteral("observaciones_trimestre"),
        QStringLiteral("maestro_nombres"),
        QStringLiteral("maestro_apellidos"),
        QStringLiteral("maestro_materno"),
        QStringLiteral("maestro_telefono"),
        QStringLiteral("maestro_genero"),
        QStringLiteral("maestro_fecha_nacimiento"),
        QStringLiteral("app_sync_logs"),
        QStringLiteral("auth_profile_check"),
        QStringLiteral("rasgos_evaluacion_g1"),
        QStringLiteral("rasgos_evaluacion_"),
        QStringLiteral("trimester_2_g1"),
        QStringLiteral("alumnos.unreadable.1757000000"),
    };
    // The last two guard the matching. "alumnos_archivo" begins like a removed key but is a
    // different one, and "mis_rasgos_evaluacion_g1" contains a removed prefix, though not at its
    // start.
    const QStringList kept = {
        QStringLiteral("maestro_estado_republica"), QStringLiteral("settings_auto_sync_enabled"),
        QStringLiteral("selected_theme_id"),        QStringLiteral("videoteca_cache"),
        QStringLiteral("alumnos_archivo"),          QStringLiteral("mis_rasgos_evaluacion_g1"),
    };
    storeKeys(removed + kept);

    prefs.clearAllUserData();

    // Comparing the complete key list catches both a key that survived and one that was wrongly
    // removed.
    EXPECT_EQ(store().keys(), inStoreOrder(kept));
    EXPECT_EQ(store().string(QStringLiteral("selected_theme_id")),
              QStringLiteral("valor de selected_theme_id"));
    EXPECT_EQ(prefs.getProfileCheckOutcome(), std::nullopt);
}

TEST_F(ServicesPreferences, ClearLocalDatabasesKeepsCalendarsProfileAndPreferences) {
    const QStringList removed = {
        QStringLiteral("centros_trabajo"),
        QStringLiteral("grupos"),
        QStringLiteral("alumnos"),
        QStringLiteral("asistencias"),
        QStringLiteral("evidencias_data"),
        QStringLiteral("calificaciones_data"),
        QStringLiteral("rasgos_evaluacion_g1"),
        QStringLiteral("observaciones_trimestre"),
    };
    // Unlike clearAllUserData, this spares the calendars and the teacher's names.
    const QStringList kept = {
        QStringLiteral("calendarios_escolares"),    QStringLiteral("maestro_nombres"),
        QStringLiteral("maestro_estado_republica"), QStringLiteral("settings_auto_sync_enabled"),
        QStringLiteral("selected_theme_id"),        QStringLiteral("app_last_upload"),
        QStringLiteral("mis_rasgos_evaluacion_g1"),
    };
    storeKeys(removed + kept);

    prefs.clearLocalDatabases();

    EXPECT_EQ(store().keys(), inStoreOrder(kept));
}

// Clearing here, or signing out, never turns into removals that would empty the cloud copy.
TEST_F(ServicesPreferences, ClearingLeavesNothingToRemoveFromTheCloud) {
    // Both clearing methods go through the same steps by way of a member pointer, and the record
    // is stored anew for each.
    for (void (PreferencesService::*clear)() :
         {&PreferencesService::clearLocalDatabases, &PreferencesService::clearAllUserData}) {
        store().setDocumentText(QStringLiteral("alumnos"),
                                R"([{"id":"a1","grupoId":"g1","apellidoPaterno":"Paz","nombres":"Ana",)"
                                R"("genero":"M","isDeleted":false}])");
        // Storing the student may itself leave a pending change, so the log is emptied first. The
        // returned batch is empty, so nothing is written to the records, and whatever is pending
        // at the end must come from the clearing.
        store().writeBuilt([this] {
            store().changeLog().forgetAll(); // in step with the cloud
            return WriteBatch();
        });
        (prefs.*clear)();
        EXPECT_FALSE(store().contains(QStringLiteral("alumnos")));
        EXPECT_TRUE(store().changeLog().pendingCounts().isEmpty());
    }
}

TEST_F(ServicesPreferences, ResetAppPreferencesReturnsStateAndSyncSwitchToDefaults) {
    prefs.saveEstadoMexico(QStringLiteral("Yucatán"));
    prefs.setAutoSyncEnabled(false);
    prefs.saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("Paz"), QStringLiteral("femenino"));
    store().setString(QStringLiteral("selected_theme_id"), QStringLiteral("verde"));

    prefs.resetAppPreferences();

    EXPECT_EQ(prefs.getEstadoMexico(), QString(P::kDefaultEstado));
    EXPECT_TRUE(prefs.isAutoSyncEnabled());
    // The key is taken out, not written as true, so the switch goes back to following the getter's
    // default.
    EXPECT_FALSE(store().contains(QString(P::kAutoSyncEnabled)));
    EXPECT_EQ(prefs.getMaestroName(), QStringLiteral("Ana Paz"));
    EXPECT_EQ(store().string(QStringLiteral("selected_theme_id")), QStringLiteral("verde"));
}

} // namespace
} // namespace tavoru
