#pragma once

#include "CentroTrabajo.h"
#include "RecordForm.h"

#include <optional>

namespace tavoru {

// Creates a school, or edits the one given.
class AddCentroTrabajoPage : public RecordForm {
    Q_OBJECT
public:
    AddCentroTrabajoPage(AppScope& scope, std::optional<CentroTrabajo> centro, QWidget* parent = nullptr);

private:
    void _saveData();

    std::optional<CentroTrabajo> m_centro;
    FormField* m_nombre;
    FormField* m_clave;
    FormField* m_sector;
    FormField* m_zona;
    FormField* m_comunidad;
};

} // namespace tavoru
