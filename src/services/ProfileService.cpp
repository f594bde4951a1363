/*
 * Moves the teacher's profile between PerfilMaestro, its backend row and the copy in the
 * preferences. The coroutines touch only the backend, and loadLocal and storeLocally touch only
 * the preferences, so a caller that wants both copies in step must call both sides. Writes turn
 * the profile into JSON first and then wait for the client.
 */
#include "ProfileService.h"

#include "IsoDate.h"
#include "PreferencesService.h"
#include "SupabaseClient.h"

namespace tavoru {

namespace {

// Both stamps come from one text, so a new row goes out with created_at equal to updated_at.
QJsonObject insertRow(const PerfilMaestro& perfil, const QDateTime& now) {
    QJsonObject row = perfil.toRow();
    const QString stamp = formatIsoDateTime(now);
    row.insert(QStringLiteral("created_at"), stamp);
    row.insert(QStringLiteral("updated_at"), stamp);
    return row;
}

QJsonObject updateValues(const PerfilMaestro& perfil, const QDateTime& now) {
    QJsonObject values = perfil.toRow();
    // The row is chosen by its owner; the owner itself never changes.
    values.remove(QStringLiteral("user_id"));
    values.insert(QStringLiteral("updated_at"), formatIsoDateTime(now));
    return values;
}

} // namespace

ProfileService::ProfileService(SupabaseClient& backend, PreferencesService& preferences)
    : m_backend(backend)
    , m_preferences(preferences) {}

// The coroutines only wait and branch; rows are built in plain functions (GCC 12 miscompiles some
// temporaries inside coroutine bodies).

QCoro::Task<std::optional<PerfilMaestro>> ProfileService::fetchCurrent() {
    // With nobody signed in this ends before any request is made. The caller cannot tell that
    // result from a missing row, since both give nullopt.
    const std::optional<AuthUser> user = m_backend.currentUser();
    if (!user)
        co_return std::nullopt;
    const QString userId = user->id;
    const QString table(kTable);
    const QStringList columns = PerfilMaestro::columns();
    const std::optional<QJsonObject> row = co_await m_backend.selectOne(table, columns, userId);
    if (!row)
        co_return std::nullopt;
    co_return PerfilMaestro::fromRow(*row);
}

// The profile and the time are taken by value so that the coroutine owns them; a reference could
// outlive the caller's object while the request is pending.
QCoro::Task<void> ProfileService::insert(PerfilMaestro perfil, QDateTime now) {
    const QString table(kTable);
    const QJsonObject row = insertRow(perfil, now);
    co_await m_backend.insert(table, row);
}

QCoro::Task<void> ProfileService::update(PerfilMaestro perfil, QDateTime now) {
    const QString table(kTable);
    // The owner is read from the profile because updateValues drops it from the values; here it
    // selects the row to change.
    const QString userId = perfil.userId;
    const QJsonObject values = updateValues(perfil, now);
    co_await m_backend.update(table, values, userId);
}

// The user id stays unset, so it must be filled in before the result goes to insert or update.
PerfilMaestro ProfileService::loadLocal() const {
    PerfilMaestro perfil;
    perfil.nombres = m_preferences.getMaestroFirstName();
    perfil.apellidoPaterno = m_preferences.getMaestroLastName();
    perfil.apellidoMaterno = m_preferences.getMaestroMaterno();
    perfil.telefono = m_preferences.getMaestroPhone();
    perfil.genero = m_preferences.getMaestroGender();
    perfil.fechaNacimiento = m_preferences.getMaestroBirthDate();
    return perfil;
}

void ProfileService::storeLocally(const PerfilMaestro& perfil) {
    // The gender comes third, before the second surname. All six arguments are strings, so a
    // swapped pair would still compile.
    m_preferences.saveMaestroProfile(perfil.nombres, perfil.apellidoPaterno, perfil.genero,
                                     perfil.apellidoMaterno, perfil.telefono, perfil.fechaNacimiento);
}

} // namespace tavoru
