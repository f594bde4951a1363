#include "RenombrarEvidenciaDialog.h"

#include "FormField.h"
#include "TraitValidation.h"
#include "Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

RenombrarEvidenciaDialog::RenombrarEvidenciaDialog(const QString& nombre, Save save, QWidget* parent)
    : QDialog(parent)
    , m_save(std::move(save)) {
    setObjectName(QStringLiteral("renombrarEvidenciaDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Renombrar Actividad"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    QLabel* heading =
        makeStyledLabel(QStringLiteral("Renombrar Actividad"), 20, true, QColor(0x212121), this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading);
    FormField* field = FormField::text(QStringLiteral("Nombre de la actividad"), QStringLiteral("assignment"),
                                       QString(), this);
    m_nombre = field->lineEdit();
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_nombre->setText(nombre);
    layout->addWidget(field);
    QPushButton* guardar = addDialogActions(this, layout, QStringLiteral("Guardar"), StyleRole::Primary,
                                            QStringLiteral("guardarButton"));
    connect(guardar, &QPushButton::clicked, this, &RenombrarEvidenciaDialog::_guardar);
    m_nombre->setFocus();
}

void RenombrarEvidenciaDialog::_guardar() {
    const std::optional<QString> nombre = nombreActividad(m_nombre->text());
    if (nombre && m_save(*nombre))
        accept();
}

} // namespace tavoru
