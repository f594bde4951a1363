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
    // A valid CURP fills the gender and the age when they are still empty.
    void _fillFromCurp();

    QString m_grupoId;
    std::optional<Alumno> m_alumno;
    FormField* m_matricula;
    FormField* m_nombres;
    FormField* m_apellidoPaterno;
    FormField* m_apellidoMaterno;
    FormField* m_curp;
    FormField* m_genero;
    FormField* m_edad;
    FormField* m_observaciones;
};

} // namespace tavoru
