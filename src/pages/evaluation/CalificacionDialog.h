#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

namespace tavoru {

class AppScope;

// "Registrar Calificación": one student's grade for one evidence. Enter or "Guardar" checks the text
// (0 to 10, point as decimal separator); a bad text shows a red message and keeps the dialog open. A
// good one closes the dialog at once and then hands the value to `save`.
class CalificacionDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<void(double)>;

    CalificacionDialog(AppScope& scope, const QString& alumno, const QString& actividad,
                       std::optional<double> actual, Save save, QWidget* parent);

private:
    void _saveGrade();

    AppScope& m_scope;
    Save m_save;
    QLineEdit* m_valor;
};

} // namespace tavoru
