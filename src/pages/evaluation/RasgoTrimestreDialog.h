#pragma once

#include "TraitValidation.h"

#include <QDialog>

#include <functional>

class QLineEdit;

namespace tavoru {

class AppScope;

// The trimester page's new/edit trait dialog: a name and a whole percentage from 1 to 100. The name
// is tidied; one too long for the register, or bad input, shows its message in a red message; the dialog
// closes only when `save` reports success, so a failed write loses nothing typed.
class RasgoTrimestreDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<bool(const RasgoEntrada&)>;

    struct Texts {
        QString title;
        QString porcentajeLabel;
        QString porcentajeHint;
        QString confirm;
        QString invalidMessage;
    };

    RasgoTrimestreDialog(AppScope& scope, Texts texts, const QString& nombre, const QString& porcentaje,
                         Save save, QWidget* parent);

private:
    void _confirmar();

    AppScope& m_scope;
    const Texts m_texts;
    Save m_save;
    QLineEdit* m_nombre;
    QLineEdit* m_porcentaje;
};

} // namespace tavoru
