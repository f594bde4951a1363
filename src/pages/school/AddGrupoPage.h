#pragma once

#include "Grupo.h"
#include "RecordForm.h"

#include <optional>

namespace tavoru {

// Creates a group of one school, or edits the one given.
class AddGrupoPage : public RecordForm {
    Q_OBJECT
public:
    AddGrupoPage(AppScope& scope, QString centroTrabajoId, std::optional<Grupo> grupo,
                 QWidget* parent = nullptr);

    static const QStringList& gradoOptions();
    static const QStringList& cicloOptions();

private:
    void _saveData();

    QString m_centroTrabajoId;
    std::optional<Grupo> m_grupo;
    FormField* m_grado;
    FormField* m_grupoLetra;
    FormField* m_cicloEscolar;
};

} // namespace tavoru
