/*
 * Lays out a warning with an icon, a title, a text naming the field and one button. It changes no
 * data; the caller learns the choice from the dialog's result, accepted through the button and
 * rejected when it is dismissed with Escape.
 */
#include "SinRasgosDialog.h"

#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

SinRasgosDialog::SinRasgosDialog(const QString& campo, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("sinRasgosDialog"));
    // Closing deletes the dialog, so it has to live on the heap and its pointer is not valid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sin Rasgos de Evaluación"));
    setFixedWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(14);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(makeIconLabel(QStringLiteral("warning_amber"), QColor(0xF57C00), 28, this));
    QLabel* title =
        makeStyledLabel(QStringLiteral("Sin Rasgos de Evaluación"), 20, true, QColor(0x212121), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    QLabel* text = makeLabel(QStringLiteral("Antes de registrar actividades bajo el campo \"%1\", debes "
                                            "configurar al menos un Rasgo de Evaluación (Tab: Rasgos a "
                                            "Evaluar) para poder ponderar las calificaciones.")
                                 .arg(campo),
                             std::nullopt, this);
    text->setObjectName(QStringLiteral("sinRasgosText"));
    // The width is fixed, so the text has to wrap; a long field name then adds height instead of
    // being cut off.
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size: 14px; color: #424242;"));
    layout->addWidget(text);
    QPushButton* configurar =
        makeButton(QStringLiteral("Configurar Rasgos"), StyleRole::Primary, QStringLiteral("tune"), this);
    configurar->setObjectName(QStringLiteral("configurarRasgosButton"));
    // As the default button it also answers to Enter, with the same result as a click.
    configurar->setDefault(true);
    connect(configurar, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(configurar, 0, Qt::AlignRight);
}

} // namespace tavoru
