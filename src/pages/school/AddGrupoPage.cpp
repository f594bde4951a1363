/*
 * Builds the form for a group of one school and turns it into a Grupo that is added or updated.
 * Grade and school year come from fixed option lists, and the group letter is free text with a
 * short limit. The school id is given to the page and goes into the record unchanged; the teacher
 * cannot edit it here. Saving requires all three fields and calls the provider only when they are
 * filled in properly.
 */
#include "AddGrupoPage.h"

#include "AppScope.h"
#include "FormField.h"
#include "GrupoProvider.h"
#include "NameText.h"
#include "Uuid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace tavoru {

namespace {
// Shared by the input limit and the check on saving; the error message names the number 5 in words
// of its own, so the two change together.
constexpr qsizetype kMaxLetra = 5;
} // namespace

const QStringList& AddGrupoPage::gradoOptions() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers.
    static const QStringList options{QStringLiteral("Primer grado"), QStringLiteral("Segundo grado"),
                                     QStringLiteral("Tercer grado")};
    return options;
}

const QStringList& AddGrupoPage::cicloOptions() {
    // A year outside this list can be chosen only when the group being edited already holds it.
    // The text itself is what gets stored, so rewording an option would part it from groups saved
    // earlier.
    static const QStringList options{QStringLiteral("2024-2025"), QStringLiteral("2025-2026"),
                                     QStringLiteral("2026-2027"), QStringLiteral("2027-2028"),
                                     QStringLiteral("2028-2029"), QStringLiteral("2029-2030")};
    return options;
}

AddGrupoPage::AddGrupoPage(AppScope& scope, QString centroTrabajoId, std::optional<Grupo> grupo,
                           QWidget* parent)
    : RecordForm(scope, grupo ? QStringLiteral("Editar Grupo") : QStringLiteral("Agregar Grupo"), parent)
    , m_centroTrabajoId(std::move(centroTrabajoId))
    , m_grupo(std::move(grupo))
    , m_grado(FormField::comboBox(QStringLiteral("Grado *"), QStringLiteral("school")))
    , m_grupoLetra(FormField::text(QStringLiteral("Grupo (Ej. A, B) *"), QStringLiteral("group")))
    , m_cicloEscolar(
          FormField::comboBox(QStringLiteral("Ciclo escolar *"), QStringLiteral("calendar_today"))) {
    setObjectName(QStringLiteral("addGrupoPage"));
    addField(m_grado, QStringLiteral("grado"));
    addField(m_grupoLetra, QStringLiteral("grupoLetra"));
    addField(m_cicloEscolar, QStringLiteral("cicloEscolar"));
    setCapitalization(m_grupoLetra->lineEdit(), Capitalization::Characters);
    limitName(m_grupoLetra, kMaxLetra);

    // Groups made elsewhere (the demo school's "1º") may hold a grade or year that is not an
    // option; it is shown as one more option and kept unless the teacher picks another.
    setOptions(m_grado->combo(), gradoOptions(), m_grupo ? std::optional(m_grupo->grado()) : std::nullopt);
    setOptions(m_cicloEscolar->combo(), cicloOptions(),
               m_grupo ? std::optional(m_grupo->cicloEscolar()) : std::nullopt);
    if (m_grupo)
        setInitialText(m_grupoLetra, m_grupo->grupoLetra());
    connect(saveButton(), &QPushButton::clicked, this, [this] { _saveData(); });
}

void AddGrupoPage::_saveData() {
    const std::optional<QVariant> grado = chosen(m_grado->combo());
    const QString letra = tidiedText(m_grupoLetra);
    const std::optional<QVariant> ciclo = chosen(m_cicloEscolar->combo());

    m_grado->setError(grado ? QString() : QStringLiteral("Selecciona un grado"));
    QString letraError;
    // Emptiness and length are tested on the tidied text, the same text that is saved.
    if (letra.isEmpty())
        letraError = QStringLiteral("El grupo es obligatorio");
    else if (nameCharacterCount(letra) > kMaxLetra)
        letraError = QStringLiteral("Máximo 5 caracteres");
    m_grupoLetra->setError(letraError);
    m_cicloEscolar->setError(ciclo ? QString() : QStringLiteral("Selecciona un ciclo"));
    // All three errors are set by now, so an early return leaves a complete picture on the form.
    if (!grado || !letraError.isEmpty() || !ciclo)
        return;

    // toUpper() makes "b" be saved as "B" however the text got into the field. An edited group
    // keeps its id, so the update meets the same record.
    const Grupo grupo(m_grupo ? m_grupo->id() : newUuid(), m_centroTrabajoId, grado->toString(),
                      letra.toUpper(), ciclo->toString(), false);
    auto& holder = scope().get<GrupoProvider>();
    const bool editing = m_grupo.has_value();
    // Returning on failure keeps the success message for a call that went through.
    if (!runReported(scope(), QStringLiteral("No se pudo guardar el grupo"), [&] {
            if (editing)
                holder.updateGrupo(grupo);
            else
                holder.addGrupo(grupo);
        }))
        return;
    finishSaved(editing ? QStringLiteral("Grupo actualizado")
                        : QStringLiteral("Grupo registrado correctamente"));
}

} // namespace tavoru
