#pragma once

#include "BusyButton.h"

#include <QString>

#include <optional>

namespace tavoru {

class AppScope;
struct RegisterExportResult;

// "Reporte para padres" of one trimester: for the whole group, or for one student. A click asks for
// the folder as the register's export does, then writes the PDF with the button busy meanwhile; the
// teacher reads where it went (with "Abrir carpeta") or why nothing was written.
class ParentsReportButton : public BusyButton {
    Q_OBJECT
public:
    ParentsReportButton(AppScope& scope, QString grupoId, QString grupoNombre, int trimestre,
                        std::optional<QString> alumnoId, QWidget* parent = nullptr);

private:
    void _generar();
    void _terminar(const RegisterExportResult& result);

    AppScope& m_scope;
    const QString m_grupoId;
    const QString m_grupoNombre;
    const int m_trimestre;
    const std::optional<QString> m_alumnoId;
};

} // namespace tavoru
