#include "PreferencesService.h"

#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "RecordFormatError.h"
#include "RecordKinds.h"

#include <simdjson.h>

#include <array>

namespace tavoru {

namespace {

QString stringOr(const KeyValueStore& store, QLatin1String key, const QString& fallback = {}) {
    return store.string(key).value_or(fallback);
}

constexpr QLatin1String kTrimesterPrefix{"trimester_"};

constexpr QLatin1String kOutcomeMissing{"missing"};
constexpr QLatin1String kOutcomeReady{"ready"};

// Greeting openings by gender, indexed by weekday mod 5.
constexpr std::array<const char*, 5> kGreetingsM{
    "¡Buen día, Maestro ",      "¡De vuelta al trabajo, Maestro ", "¡Listo para enseñar, Maestro ",
    "¡Hola de nuevo, Maestro ", "¡Bienvenido, Maestro ",
};
constexpr std::array<const char*, 5> kGreetingsF{
    "¡Buen día, Maestra ",      "¡De vuelta al trabajo, Maestra ", "¡Lista para enseñar, Maestra ",
    "¡Hola de nuevo, Maestra ", "¡Bienvenida, Maestra ",
};
constexpr std::array<const char*, 5> kGreetingsN{
    "¡Buen día, ", "¡De vuelta al trabajo, ", "¡Listo para hoy, ", "¡Hola de nuevo, ", "¡Bienvenido(a), ",
};

[[noreturn]] void badSyncLog(const char* problem) {
    throw RecordFormatError(std::string("El registro de sincronización guardado (app_sync_logs) ") + problem);
}

} // namespace

QStringList PreferencesService::readSyncLogs() const {
    const std::optional<StoreValue> stored = m_store.value(kSyncLogs);
    if (!stored)
        return {};
    const auto* text = std::get_if<QByteArray>(&*stored);
    if (!text)
        badSyncLog("no es texto");

    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text->constData(), std::size_t(text->size())).get(root) != simdjson::SUCCESS)
        badSyncLog("no es JSON válido");
    simdjson::dom::array array;
    if (root.get_array().get(array) != simdjson::SUCCESS)
        badSyncLog("no es una lista");
    QStringList entries;
    entries.reserve(qsizetype(array.size()));
    for (simdjson::dom::element element : array) {
        std::string_view entry;
        if (element.get_string().get(entry) != simdjson::SUCCESS)
            badSyncLog("contiene un elemento que no es texto");
        entries.append(QString::fromUtf8(entry.data(), qsizetype(entry.size())));
    }
    return entries;
}

QString PreferencesService::getMaestroFirstName() {
    return stringOr(m_store, kMaestroNombres);
}
QString PreferencesService::getMaestroLastName() {
    return stringOr(m_store, kMaestroApellidos);
}
QString PreferencesService::getMaestroMaterno() {
    return stringOr(m_store, kMaestroMaterno);
}
QString PreferencesService::getMaestroPhone() {
    return stringOr(m_store, kMaestroTelefono);
}
QString PreferencesService::getMaestroGender() {
    return stringOr(m_store, kMaestroGenero, kDefaultGenero);
}
QString PreferencesService::getMaestroBirthDate() {
    return stringOr(m_store, kMaestroFechaNacimiento);
}
QString PreferencesService::getEstadoMexico() {
    return stringOr(m_store, kEstadoRepublica, kDefaultEstado);
}
std::optional<QString> PreferencesService::getChosenEstadoMexico() {
    return m_store.string(kEstadoRepublica);
}
bool PreferencesService::isAutoSyncEnabled() {
    return m_store.boolean(kAutoSyncEnabled).value_or(true);
}

void PreferencesService::saveMaestroProfile(const QString& nombres, const QString& apellidoPaterno,
                                            const QString& genero, const QString& apellidoMaterno,
                                            const QString& telefono, const QString& fechaNacimiento) {
    // One transaction, so an interrupted save never leaves a profile half of one teacher, half of another.
    WriteBatch batch;
    batch.setString(kMaestroNombres, nombres)
        .setString(kMaestroApellidos, apellidoPaterno)
        .setString(kMaestroMaterno, apellidoMaterno)
        .setString(kMaestroTelefono, telefono)
        .setString(kMaestroGenero, genero);
    if (!fechaNacimiento.isEmpty())
        batch.setString(kMaestroFechaNacimiento, fechaNacimiento);
    m_store.write(batch);
}

void PreferencesService::saveEstadoMexico(const QString& estado) {
    m_store.setString(kEstadoRepublica, estado);
}

void PreferencesService::setAutoSyncEnabled(bool enabled) {
    m_store.setBool(kAutoSyncEnabled, enabled);
}

QString PreferencesService::getMaestroName() {
    const QString name = (getMaestroFirstName() + QLatin1Char(' ') + getMaestroLastName()).trimmed();
    return name.isEmpty() ? QString(kFallbackName) : name;
}

QString PreferencesService::getMaestroShortName() {
    const QString firstWord = getMaestroFirstName().trimmed().section(QLatin1Char(' '), 0, 0);
    const QString name = (firstWord + QLatin1Char(' ') + getMaestroLastName()).trimmed();
    return name.isEmpty() ? QString(kFallbackName) : name;
}

QString PreferencesService::getRandomGreeting(QDate today) {
    const QString gender = getMaestroGender();
    const auto& openings = gender == QLatin1String("masculino")  ? kGreetingsM
                           : gender == QLatin1String("femenino") ? kGreetingsF
                                                                 : kGreetingsN;
    // dayOfWeek: 1 = Monday … 7 = Sunday; an invalid date gives 0 and so the first entry.
    const int index = qMax(0, today.dayOfWeek()) % 5;
    return QString::fromUtf8(openings[std::size_t(index)]) + getMaestroShortName() + QLatin1Char('!');
}

void PreferencesService::addSyncLog(const QString& message, QTime now) {
    QStringList entries = readSyncLogs();
    entries.prepend(QLatin1Char('[') + now.toString(QStringLiteral("HH:mm")) + QLatin1String("] ") + message);
    if (entries.size() > kMaxSyncLogEntries)
        entries.resize(kMaxSyncLogEntries);

    QByteArray json;
    JsonWriter writer(json);
    writer.beginArray();
    for (const QString& entry : entries)
        writer.value(entry);
    writer.endArray();
    m_store.setText(kSyncLogs, json);
}

QStringList PreferencesService::getSyncLogs() {
    return readSyncLogs();
}

namespace {

std::optional<QDateTime> momentOf(KeyValueStore& store, QLatin1String key) {
    const QDateTime when = QDateTime::fromString(stringOr(store, key), Qt::ISODateWithMs);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

void setMoment(KeyValueStore& store, QLatin1String key, const QDateTime& when) {
    store.setString(key, when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODateWithMs));
}

} // namespace

std::optional<QDateTime> PreferencesService::getLastUpload() {
    return momentOf(m_store, kLastUpload);
}

void PreferencesService::setLastUpload(const QDateTime& when) {
    setMoment(m_store, kLastUpload, when);
}

std::optional<QDateTime> PreferencesService::getLastPull() {
    return momentOf(m_store, kLastPull);
}

void PreferencesService::setLastPull(const QDateTime& when) {
    setMoment(m_store, kLastPull, when);
}

void PreferencesService::resetAppPreferences() {
    WriteBatch batch;
    batch.remove(kEstadoRepublica);
    batch.remove(kAutoSyncEnabled);
    m_store.write(batch);
}

void PreferencesService::clearLocalDatabases() {
    // Cleared here only: the cloud keeps its copy, which comes back at the next sync.
    WriteBatch batch;
    batch.track(ChangeTracking::RemovalsStayInCloud);
    // The kinds it keeps (the calendars) stay with the profile and the preferences.
    for (const RecordKind& kind : allRecordKinds()) {
        if (kind.clearedWithLocalData && !kind.perGroup)
            batch.remove(kind.documentKey());
    }
    for (const QString& key : m_store.keys()) {
        for (const RecordKind& kind : allRecordKinds()) {
            // Every group's document, and any copy set aside beside one.
            if (kind.clearedWithLocalData && kind.perGroup && key.startsWith(kind.key))
                batch.remove(key);
        }
    }
    m_store.write(batch);
}

std::optional<ProfileCheckOutcome> PreferencesService::getProfileCheckOutcome() {
    const std::optional<QString> stored = m_store.string(kProfileCheck);
    if (stored == kOutcomeMissing)
        return ProfileCheckOutcome::Missing;
    if (stored == kOutcomeReady)
        return ProfileCheckOutcome::Ready;
    return std::nullopt;
}

void PreferencesService::saveProfileCheckOutcome(ProfileCheckOutcome outcome) {
    m_store.setString(kProfileCheck,
                      outcome == ProfileCheckOutcome::Missing ? kOutcomeMissing : kOutcomeReady);
}

bool PreferencesService::isUserDataKey(const QString& key) {
    static constexpr std::array<QLatin1String, 10> kTeacherKeys{
        kMaestroNombres,         kMaestroApellidos, kMaestroMaterno, kMaestroTelefono, kMaestroGenero,
        kMaestroFechaNacimiento, kSyncLogs,         kProfileCheck,   kLastUpload,      kLastPull,
    };
    for (QLatin1String teacherKey : kTeacherKeys) {
        if (key == teacherKey)
            return true;
    }
    for (const RecordKind& kind : allRecordKinds()) {
        // A document, or a copy of an unreadable one kept beside it ("<document>.<suffix>"): both hold
        // the teacher's records and must not outlive the sign-out.
        if (kind.perGroup ? key.startsWith(kind.key)
                          : key == kind.key ||
                                (key.startsWith(kind.key) && key.at(kind.key.size()) == QLatin1Char('.')))
            return true;
    }
    return key.startsWith(kTrimesterPrefix);
}

void PreferencesService::clearAllUserData() {
    // The teacher's records leave this computer, never the cloud; nothing of their sync state stays
    // for the next account, and a sync still running for them writes nothing more.
    m_store.writeBuilt([this] {
        WriteBatch batch;
        batch.track(ChangeTracking::RemovalsStayInCloud);
        for (const QString& key : m_store.keys()) {
            if (isUserDataKey(key))
                batch.remove(key);
        }
        m_store.changeLog().forgetAll();
        return batch;
    });
}

} // namespace tavoru
