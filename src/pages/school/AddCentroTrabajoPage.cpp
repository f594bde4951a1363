/*
 * Builds the school form and turns its contents into a CentroTrabajo that is added or updated. A
 * school passed in supplies the title, the starting values and the id to keep; without one the
 * form starts empty and saving makes a new id. Saving checks all five fields, shows or clears
 * their errors in one go, and calls the provider only when none is left. Only the name is
 * required.
 */
#include "AddCentroTrabajoPage.h"

#include "AppScope.h"
#include "CentroTrabajoProvider.h"
#include "FormField.h"
#include "NameText.h"
#include "SchoolClave.h"
#include "Uuid.h"

#include <QLineEdit>
#include <QPushButton>

namespace tavoru {

namespace {
// Counted with nameCharacterCount() on the checked text: "Ab" is refused, "Abc" passes.
constexpr qsizetype kMinNombre = 3;
constexpr qsizetype kMaxClave = 15;
} // namespace

AddCentroTrabajoPage::AddCentroTrabajoPage(AppScope& scope, std::optional<CentroTrabajo> centro,
                                           QWidget* parent)
    : RecordForm(scope, centro ? QStringLiteral("Editar Escuela") : QStringLiteral("Agregar Escuela"), parent)
    , m_centro(std::move(centro))
    , m_nombre(FormField::text(QStringLiteral("Nombre de la escuela *"), QStringLiteral("school"),
                               QStringLiteral("Ej. Primaria Leona Vicario")))
    , m_clave(FormField::text(QStringLiteral("Clave de la escuela (Opcional)"), QStringLiteral("key"),
                              QStringLiteral("Ej. 21DPR1234X")))
    , m_sector(FormField::text(QStringLiteral("Sector (Opcional)"), QStringLiteral("public")))
    , m_zona(FormField::text(QStringLiteral("Zona (Opcional)"), QStringLiteral("map")))
    , m_comunidad(FormField::text(QStringLiteral("Comunidad (Opcional)"), QStringLiteral("location_city"))) {
    setObjectName(QStringLiteral("addCentroTrabajoPage"));
    addField(m_nombre, QStringLiteral("nombre"));
    addField(m_clave, QStringLiteral("clave"));
    addRow({{m_sector, QStringLiteral("sector")}, {m_zona, QStringLiteral("zona")}});
    addField(m_comunidad, QStringLiteral("comunidad"));
    limitName(m_nombre, nameRules::escuela.maxCharacters);
    // The same constant limits the input here and is tested again when saving, so the two cannot
    // drift apart. The error text spells out 15 by hand and must be changed along with it.
    limitName(m_clave, kMaxClave);
    // Keys are written in capitals; typed letters come out so, pasted ones are checked as they are.
    setCapitalization(m_clave->lineEdit(), Capitalization::Characters);
    limitName(m_sector, nameRules::sector.maxCharacters);
    limitName(m_zona, nameRules::zona.maxCharacters);
    limitName(m_comunidad, nameRules::comunidad.maxCharacters);
    // Absent optional values appear as empty text; noneIfEmpty() turns them back into absent ones
    // on saving, so opening and saving a school does not fill them with empty strings.
    if (m_centro) {
        setInitialText(m_nombre, m_centro->nombre());
        setInitialText(m_clave, m_centro->clave().value_or(QString()));
        setInitialText(m_sector, m_centro->sector().value_or(QString()));
        setInitialText(m_zona, m_centro->zona().value_or(QString()));
        setInitialText(m_comunidad, m_centro->comunidad().value_or(QString()));
    }
    connect(saveButton(), &QPushButton::clicked, this, [this] { _saveData(); });
}

void AddCentroTrabajoPage::_saveData() {
    const NameCheck nombre = checkName(m_nombre->lineEdit()->text(), nameRules::escuela);
    const QString clave = tidiedText(m_clave);
    const NameCheck sector = checkName(m_sector->lineEdit()->text(), nameRules::sector);
    const NameCheck zona = checkName(m_zona->lineEdit()->text(), nameRules::zona);
    const NameCheck comunidad = checkName(m_comunidad->lineEdit()->text(), nameRules::comunidad);

    // Starts from the problem the name check found; an empty or too short name then replaces it
    // with the more specific message. Emptiness is tested first, since an empty name is also
    // shorter than the minimum.
    QString nombreError = nombre.problem;
    if (nombre.text.isEmpty())
        nombreError = QStringLiteral("El nombre es obligatorio");
    else if (nameCharacterCount(nombre.text) < kMinNombre)
        nombreError = QStringLiteral("El nombre debe ser más largo");
    QString claveError;
    // Length comes before form, so a key of 16 characters is told about its length and not its
    // pattern. An empty key passes both tests because the field is optional.
    if (nameCharacterCount(clave) > kMaxClave)
        claveError = QStringLiteral("La clave no puede exceder 15 caracteres");
    else if (!clave.isEmpty() && !isClaveCentroTrabajo(clave))
        claveError = claveCentroTrabajoProblem();
    m_nombre->setError(nombreError);
    m_clave->setError(claveError);
    m_sector->setError(sector.problem);
    m_zona->setError(zona.problem);
    m_comunidad->setError(comunidad.problem);
    // Tested after all errors have been set, so the teacher sees every field that needs attention
    // at once.
    if (!nombreError.isEmpty() || !claveError.isEmpty() || !sector.ok() || !zona.ok() || !comunidad.ok())
        return;

    // Keeping the id is what makes an edit replace the school instead of adding a second one.
    const CentroTrabajo centro(m_centro ? m_centro->id() : newUuid(), nombre.text, noneIfEmpty(clave),
                               noneIfEmpty(sector.text), noneIfEmpty(zona.text), noneIfEmpty(comunidad.text),
                               false);
    auto& holder = scope().get<CentroTrabajoProvider>();
    const bool editing = m_centro.has_value();
    // When the provider call fails, the method stops before finishSaved() and no success message
    // appears.
    if (!runReported(scope(), QStringLiteral("No se pudo guardar la escuela"), [&] {
            if (editing)
                holder.updateCentro(centro);
            else
                holder.addCentro(centro);
        }))
        return;
    finishSaved(editing ? QStringLiteral("Escuela actualizada")
                        : QStringLiteral("Escuela registrada correctamente"));
}

} // namespace tavoru
