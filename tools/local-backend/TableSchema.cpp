/*
 * Holds the fixed description of each table the backend serves and answers questions about it. The
 * descriptions sit in one constant array that is built at start-up and never changed, so lookups
 * need no lock. Callers find a table by name or walk the whole array, then test columns and ask
 * for defaults through the description they got. Defaults are stored as kinds rather than values,
 * and each kind has two renderings: a live JSON value for a new row and the SQL text used in the
 * schema description. The two renderings must stay in step whenever a kind is added.
 */
#include "TableSchema.h"

#include "Crypto.h"

#include <algorithm>
#include <array>

namespace {

using D = TableSchema::Default;

// Every register table: soft-delete flag, owner, upload time, edit clock and tombstone default like the
// migrations say.
const std::map<std::string, D> kSynced{{"is_deleted", D::False},
                                       {"user_id", D::CurrentUser},
                                       {"updated_at", D::Now},
                                       {"edit_clock", D::Zero},
                                       {"removed", D::False}};

// The migrations grant no DELETE: the app only soft-deletes.
const std::set<std::string> kOwnerGrants{"SELECT", "INSERT", "UPDATE"};

// Entries are filled by position: name, key, columns, notNull, defaults, sharedWhenNull, grants,
// identity, changeSeq. Swapping two neighbours of the same type, such as the last two strings,
// would still compile. kSynced and kOwnerGrants are copied in here, so they must stay defined
// above the array in this file. kSynced names is_deleted even for asistencias, calificaciones and
// rasgos_evaluacion, which have no such column; describeSchema looks defaults up per listed
// column, so the extra entry does not show there. The array size must match the number of entries:
// a larger size would add blank tables that findTable("") matches.
const std::array<TableSchema, 10> kTables{{
    {"centros_trabajo",
     "id",
     {"id", "nombre", "clave", "sector", "zona", "comunidad", "is_deleted", "user_id", "updated_at", "seq",
      "edit_clock", "removed", "change_seq"},
     {"nombre", "is_deleted", "user_id", "updated_at", "edit_clock", "removed", "change_seq"},
     kSynced,
     "",
     kOwnerGrants,
     "seq",
     "change_seq"},
    {"grupos",
     "id",
     {"id", "centro_trabajo_id", "grado", "grupo_letra", "ciclo_escolar", "is_deleted", "user_id",
      "updated_at", "seq", "edit_clock", "removed", "change_seq"},
     {"centro_trabajo_id", "grado", "grupo_letra", "ciclo_escolar", "is_deleted", "user_id", "updated_at",
      "edit_clock", "removed", "change_seq"},
     kSynced,
     "",
     kOwnerGrants,
     "seq",
     "change_seq"},
    {"alumnos",
     "id",
     {"id", "grupo_id", "matricula", "apellido_paterno", "apellido_materno", "nombres", "genero", "edad",
      "observaciones", "curp", "is_deleted", "user_id", "updated_at", "seq", "edit_clock", "removed",
      "change_seq"},
     {"grupo_id", "apellido_paterno", "nombres", "genero", "is_deleted", "user_id", "updated_at",
      "edit_clock", "removed", "change_seq"},
     kSynced,
     "",
     kOwnerGrants,
     "seq",
     "change_seq"},
    {"asistencias",
     "id",
     {"id", "grupo_id", "alumno_id", "fecha", "estado", "user_id", "updated_at", "seq", "edit_clock",
      "removed", "change_seq"},
     {"grupo_id", "alumno_id", "fecha", "estado", "user_id", "updated_at", "edit_clock", "removed",
      "change_seq"},
     kSynced,
     "",
     kOwnerGrants,
     "seq",
     "change_seq"},
    {"evidencias",
     "id",
     {"id", "rasgo_id", "grupo_id", "trimestre", "nombre", "descripcion", "fecha_creacion", "is_deleted",
      "user_id", "updated_at", "seq", "edit_clock", "removed", "change_seq"},
     {"rasgo_id", "grupo_id", "trimestre", "nombre", "fecha_creacion", "is_deleted", "user_id", "updated_at",
      "edit_clock", "removed", "change_seq"},
     kSynced,
     "",
     kOwnerGrants,
     "seq",
     "change_seq"},
    {"calificaciones",
     "id",
     {"id", "evidencia_id", "alumno_id", "valor", "observacion", "user_id", "updated_at", "seq", "edit_clock",
      "removed", "change_seq"},
     {"evidencia_id", "alumno_id", "valor", "user_id", "updated_at", "edit_clock", "removed", "change_seq"},
     kSynced,
     "",
     kOwnerGrants,
     "seq",
     "change_seq"},
    {"rasgos_evaluacion",
     "id",
     {"id", "grupo_id", "campo_formativo", "nombre", "porcentaje", "deleted_at", "user_id", "updated_at",
      "seq", "edit_clock", "removed", "change_seq"},
     {"grupo_id", "campo_formativo", "nombre", "porcentaje", "user_id", "updated_at", "edit_clock", "removed",
      "change_seq"},
     kSynced,
     "",
     kOwnerGrants,
     "seq",
     "change_seq"},
    {"observaciones_trimestre",
     "id",
     {"id", "alumno_id", "grupo_id", "trimestre", "texto", "fecha_modificacion", "is_deleted", "user_id",
      "updated_at", "seq", "edit_clock", "removed", "change_seq"},
     {"alumno_id", "grupo_id", "trimestre", "texto", "fecha_modificacion", "is_deleted", "user_id",
      "updated_at", "edit_clock", "removed", "change_seq"},
     kSynced,
     "",
     kOwnerGrants,
     "seq",
     "change_seq"},
    // Administrators publish calendars without an owner, so user_id may be null here.
    {"calendarios_escolares",
     "id",
     {"id", "centro_trabajo_id", "estado_republica", "ciclo_nombre", "t1_inicio", "t1_fin", "t2_inicio",
      "t2_fin", "t3_inicio", "t3_fin", "eventos_especiales", "is_active", "created_at", "user_id",
      "updated_at", "seq", "edit_clock", "removed", "change_seq"},
     {"ciclo_nombre", "t1_inicio", "t1_fin", "t2_inicio", "t2_fin", "t3_inicio", "t3_fin",
      "eventos_especiales", "is_active", "updated_at", "edit_clock", "removed", "change_seq"},
     {{"ciclo_nombre", D::EmptyText},
      {"eventos_especiales", D::EmptyArray},
      {"is_active", D::True},
      {"user_id", D::CurrentUser},
      {"updated_at", D::Now},
      {"edit_clock", D::Zero},
      {"removed", D::False}},
     "centro_trabajo_id",
     kOwnerGrants,
     "seq",
     "change_seq"},
    {"perfiles_maestros",
     "user_id",
     {"user_id", "nombres", "apellido_paterno", "apellido_materno", "telefono", "genero", "fecha_nacimiento",
      "created_at", "updated_at"},
     {"nombres", "apellido_paterno"},
     {{"user_id", D::CurrentUser}},
     "",
     kOwnerGrants,
     "",
     ""},
}};

} // namespace

// An exact, case-sensitive scan of the column list, so "ID" is not found where "id" is listed. The
// list is a vector because its order matters for output, and it is short enough for a linear
// search.
bool TableSchema::hasColumn(const std::string& column) const {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Computes the value at the moment of the call, so two calls for Now may differ while the other
// kinds depend only on the arguments. userId matters for CurrentUser alone.
Json TableSchema::defaultValue(Default kind, const std::string& userId) {
    switch (kind) {
    case Default::Zero:
        return 0;
    case Default::False:
        return false;
    case Default::True:
        return true;
    case Default::Now:
        return clock_now::iso();
    case Default::CurrentUser:
        // An empty id means no user, and it becomes JSON null rather than an empty string, so that
        // a NOT NULL test on user_id can tell that the owner is absent.
        return userId.empty() ? Json(nullptr) : Json(userId);
    case Default::EmptyText:
        return "";
    case Default::EmptyArray:
        return Json::array();
    }
    // Reached only by a value outside the enum. The switch has no default label, which lets the
    // compiler warn when a new kind is left out.
    return nullptr;
}

// Returns string literals, so the pointer stays valid for the whole run and the caller must not
// free it. The casts in ''::text and '[]'::jsonb belong to the text that is compared, not to the
// value that defaultValue gives.
const char* TableSchema::defaultSql(Default kind) {
    switch (kind) {
    case Default::Zero:
        return "0";
    case Default::False:
        return "false";
    case Default::True:
        return "true";
    case Default::Now:
        return "now()";
    case Default::CurrentUser:
        return "auth.uid()";
    case Default::EmptyText:
        return "''::text";
    case Default::EmptyArray:
        return "'[]'::jsonb";
    }
    return "";
}

// Builds one object per table, keeping table and column order from kTables. For example, user_id
// in calendarios_escolares comes out with not_null false and default "auth.uid()", while its seq
// has not_null true, identity true and a null default.
Json describeSchema() {
    Json tables = Json::array();
    for (const TableSchema& table : kTables) {
        Json columns = Json::array();
        for (const std::string& column : table.columns) {
            const auto kind = table.defaults.find(column);
            // The key and the identity column are NOT NULL without being listed in notNull, so
            // they are added here. A table with an empty identity, such as perfiles_maestros,
            // matches no column on that test, because no column name is empty.
            columns.push_back(Json{{"name", column},
                                   {"not_null", column == table.key || column == table.identity ||
                                                    table.notNull.count(column) > 0},
                                   {"identity", column == table.identity},
                                   {"default", kind == table.defaults.end()
                                                   ? Json(nullptr)
                                                   : Json(TableSchema::defaultSql(kind->second))}});
        }
        // Grants come from a std::set, so they are written in alphabetical order: INSERT, SELECT,
        // UPDATE. The anon list is fixed as empty for each table.
        tables.push_back(Json{{"table", table.name},
                              {"primary_key", table.key},
                              {"columns", columns},
                              {"grants", Json{{"anon", Json::array()}, {"authenticated", table.grants}}}});
    }
    return tables;
}

std::span<const TableSchema> allTables() {
    return kTables;
}

// Returns nullptr for an unknown name, which callers must check before use. Otherwise the pointer
// refers to the constant array itself and stays valid until the program ends.
const TableSchema* findTable(const std::string& name) {
    const auto it =
        std::find_if(kTables.begin(), kTables.end(), [&](const TableSchema& t) { return t.name == name; });
    return it == kTables.end() ? nullptr : &*it;
}
