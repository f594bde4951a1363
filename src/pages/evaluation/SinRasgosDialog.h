#pragma once

#include <QDialog>

namespace tavoru {

// The notice shown instead of the new-activity dialog when a field has no trait yet. Its only
// button, "Configurar Rasgos", accepts it: the caller then leads the teacher to the traits tab.
class SinRasgosDialog : public QDialog {
    Q_OBJECT
public:
    SinRasgosDialog(const QString& campo, QWidget* parent);
};

} // namespace tavoru
