#pragma once

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace tavoru {

// What the session gate found the last time it looked for the teacher's profile on the backend.
// Remembered so that an offline start still leads to the right screen.
enum class ProfileCheckOutcome { Missing, Ready };

class KeyValueStore;

// The teacher's personal values, the automatic-sync switch and the sync log, kept in the key-value
// store. Stateless: every operation reads or writes the store and returns. Getters give the
// documented default for an absent key (or one holding another type); store failures throw StoreError.
class PreferencesService {
public:
    explicit PreferencesService(KeyValueStore& store)
        : m_store(store) {}

    static constexpr QLatin1String kMaestroNombres{"maestro_nombres"};
    static constexpr QLatin1String kMaestroApellidos{"maestro_apellidos"};
    static constexpr QLatin1String kMaestroMaterno{"maestro_materno"};
    static constexpr QLatin1String kMaestroTelefono{"maestro_telefono"};
    static constexpr QLatin1String kMaestroGenero{"maestro_genero"};
    static constexpr QLatin1String kMaestroFechaNacimiento{"maestro_fecha_nacimiento"};
    static constexpr QLatin1String kEstadoRepublica{"maestro_estado_republica"};
    static constexpr QLatin1String kAutoSyncEnabled{"settings_auto_sync_enabled"};
    static constexpr QLatin1String kSyncLogs{"app_sync_logs"};
    static constexpr QLatin1String kProfileCheck{"auth_profile_check"};
    static constexpr QLatin1String kLastUpload{"app_last_upload"};
    static constexpr QLatin1String kLastPull{"app_last_pull"};

    static constexpr QLatin1String kDefaultGenero{"otro"};
    static constexpr QLatin1String kDefaultEstado{"Quintana Roo"};
    static constexpr QLatin1String kFallbackName{"Maestro(a)"};
    static constexpr int kMaxSyncLogEntries = 50;

    QString getMaestroFirstName();
    QString getMaestroLastName();
    QString getMaestroMaterno();
    QString getMaestroPhone();
    // "masculino", "femenino" or "otro" (the default).
    QString getMaestroGender();
    // YYYY-MM-DD, or empty.
    QString getMaestroBirthDate();
    QString getEstadoMexico();
    // The state the teacher chose; none while none was ever chosen (or after the preferences were reset).
    std::optional<QString> getChosenEstadoMexico();
    bool isAutoSyncEnabled();

    // Writes names, surnames, telephone and gender together; the birth date only when one is given,
    // so an empty one keeps the date stored earlier.
    void saveMaestroProfile(const QString& nombres, const QString& apellidoPaterno, const QString& genero,
                            const QString& apellidoMaterno = {}, const QString& telefono = {},
                            const QString& fechaNacimiento = {});
    void saveEstadoMexico(const QString& estado);
    void setAutoSyncEnabled(bool enabled);

    // Names and surname, trimmed at the ends only; "Maestro(a)" when nothing is stored.
    QString getMaestroName();
    // First given name and first surname; "Maestro(a)" when nothing is stored.
    QString getMaestroShortName();
    // A greeting that depends on the gender and changes once a day, with the weekday.
    QString getRandomGreeting(QDate today = QDate::currentDate());

    // Prepends "[HH:MM] message" to the sync log, keeping the newest 50 entries. Throws
    // RecordFormatError when the stored log is not a JSON array of texts (it is then left as it is).
    void addSyncLog(const QString& message, QTime now = QTime::currentTime());
    // The sync log, newest first. Throws RecordFormatError like addSyncLog.
    QStringList getSyncLogs();

    // When an upload last sent every record; none before the first (or when unreadable).
    std::optional<QDateTime> getLastUpload();
    void setLastUpload(const QDateTime& when);
    // When the cloud's changes were last brought down.
    std::optional<QDateTime> getLastPull();
    void setLastPull(const QDateTime& when);

    // Forgets the stored state of the republic and automatic-sync switch, so both return to their
    // defaults (the theme's choice is the theme holder's to forget).
    void resetAppPreferences();
    // Removes, in one transaction, the record documents of every kind that clearing local data removes
    // (RecordKind::clearedWithLocalData: all but the calendars); the profile and the preferences stay.
    void clearLocalDatabases();

    std::optional<ProfileCheckOutcome> getProfileCheckOutcome();
    void saveProfileCheckOutcome(ProfileCheckOutcome outcome);

    // Removes the teacher's records and personal keys in one transaction; the state of the
    // republic, the settings, the theme and the video cache stay.
    void clearAllUserData();
    // Whether clearAllUserData removes `key`.
    static bool isUserDataKey(const QString& key);

private:
    QStringList readSyncLogs() const;

    KeyValueStore& m_store;
};

} // namespace tavoru
