#pragma once

#include "TraitValidation.h"

#include <QDialog>

#include <functional>

class QLineEdit;

namespace tavoru {

class FormField;

// The add/edit dialog of the group's trait matrix: a name (tidied, at most what the register
// prints) and a percentage, checked when the confirm button is pressed. It closes only when `save` reports
// success, so a failed write loses nothing typed.
class RasgoMatrizDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<bool(const RasgoMatrizEntrada&)>;

    RasgoMatrizDialog(const QString& title, const QString& nombre, int porcentaje, const QString& hint,
                      const QString& confirmText, Save save, QWidget* parent);

private:
    void _confirmar();

    Save m_save;
    FormField* m_nombreField;
    FormField* m_porcentajeField;
};

} // namespace tavoru
