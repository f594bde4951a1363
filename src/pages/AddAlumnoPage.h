#pragma once

#include "Alumno.h"
#include "RecordForm.h"

#include <optional>

namespace tavoru {

// Enrols a student in one group, or edits the one given.
class AddAlumnoPage : public RecordForm {
    Q_OBJECT
public:
    AddAlumnoPage(AppScope& scope, QString grupoId, std::optional<Alumno> alumno, QWidget* parent = nullptr);

private:
    void _saveData();

    QString m_grupoId;
    std::optional<Alumno> m_alumno;
    FormField* m_matricula;
    FormField* m_nombres;
    FormField* m_apellidoPaterno;
    FormField* m_apellidoMaterno;
    FormField* m_genero;
    FormField* m_edad;
    FormField* m_observaciones;
};

} // namespace tavoru
