#pragma once

#include "PerfilMaestro.h"

#include <QDateTime>
#include <QLatin1String>

#include <QCoro/QCoroTask>

#include <optional>

namespace tavoru {

class PreferencesService;
class SupabaseClient;

// The teacher's profile: the row of the backend table and the copy kept in the preferences, so
// screens never deal with the table or its columns.
class ProfileService {
public:
    static constexpr QLatin1String kTable{"perfiles_maestros"};

    ProfileService(SupabaseClient& backend, PreferencesService& preferences);

    // The signed-in teacher's row; none when nobody is signed in or the teacher has no row yet.
    // Fails with the backend's error.
    QCoro::Task<std::optional<PerfilMaestro>> fetchCurrent();
    // Creates the row of `perfil.userId`, stamped with `now` as creation and update time.
    QCoro::Task<void> insert(PerfilMaestro perfil, QDateTime now = QDateTime::currentDateTime());
    // Replaces the values of the row of `perfil.userId`, stamped with `now` as update time.
    QCoro::Task<void> update(PerfilMaestro perfil, QDateTime now = QDateTime::currentDateTime());

    // The copy in the preferences (the user id is not kept there).
    PerfilMaestro loadLocal() const;
    // Writes every field in one transaction; an empty birth date keeps the one stored earlier.
    void storeLocally(const PerfilMaestro& perfil);

private:
    SupabaseClient& m_backend;
    PreferencesService& m_preferences;
};

} // namespace tavoru
