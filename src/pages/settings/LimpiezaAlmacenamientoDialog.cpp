/*
 * Asks which local data to clear and hands the answer back as a CleanupChoice; nothing is deleted
 * here. ask() builds the dialog on the stack, runs it modally through DialogService and returns
 * the ticked boxes, or nullopt when the dialog is not accepted. The checkboxes hold the whole
 * state: choice() reads them afresh on each call, and applyChoice() derives the button's role, the
 * note's visibility and the dialog's height from them. The constructor therefore creates the
 * widgets first, connects the boxes next and calls applyChoice() last.
 */
#include "LimpiezaAlmacenamientoDialog.h"

#include "DialogService.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

LimpiezaAlmacenamientoDialog::LimpiezaAlmacenamientoDialog(const QString& lastUpload, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("limpiezaDialog"));
    setWindowTitle(QStringLiteral("Gestión de Almacenamiento Local"));
    setFixedWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(14);
    QLabel* title =
        makeStyledLabel(QStringLiteral("Gestión de Almacenamiento Local"), 20, true, QColor(0x212121), this);
    layout->addWidget(title);
    QLabel* intro = makeStyledLabel(QStringLiteral("Selecciona qué datos deseas limpiar de esta computadora. "
                                                   "La información respaldada en la nube no se perderá."),
                                    14, false, QColor(0x424242), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Must exist before the first addOption() call, which appends to it.
    m_options = new QVBoxLayout;
    m_options->setSpacing(10);
    layout->addLayout(m_options);
    m_videoCache = addOption(QStringLiteral("limpiarVideos"), QStringLiteral("Caché de la Dudivuvuz UVO"),
                             QStringLiteral("Obligará a descargar los últimos videos de internet."),
                             QColor(0x212121), true);
    m_appPreferences =
        addOption(QStringLiteral("limpiarPreferencias"), QStringLiteral("Preferencias de la App"),
                  QStringLiteral("Restablece el tema, estado y automatización."), QColor(0x212121), false);
    m_localDatabases = addOption(
        QStringLiteral("limpiarBasesDeDatos"), QStringLiteral("Bases de Datos Locales"),
        QStringLiteral("Borra escuelas, grupos y alumnos locales. Requiere descargar de la nube de nuevo."),
        QColor(0xD32F2F), false);
    // Records not uploaded yet are lost with the databases: say how old the cloud copy is, and that a
    // restore point still holds everything.
    m_databaseNote = makeStyledLabel(
        lastUpload +
            QStringLiteral(" Antes de borrar se guardará un punto de restauración en \"respaldos\"."),
        12, false, QColor(0x757575), this);
    m_databaseNote->setObjectName(QStringLiteral("limpiezaNotaBasesDeDatos"));
    m_databaseNote->setWordWrap(true);
    // The same 30 px indent as the subtitles in addOption(), so the note reads as part of the
    // databases option above it.
    m_databaseNote->setContentsMargins(30, 0, 0, 0);
    m_options->addWidget(m_databaseNote);

    layout->addSpacing(4);
    m_borrar = addDialogActions(this, layout, QStringLiteral("Borrar Seleccionados"), StyleRole::Primary,
                                QStringLiteral("borrarSeleccionadosButton"));
    connect(m_borrar, &QPushButton::clicked, this, [this] {
        // With nothing ticked the click is ignored and the dialog stays open.
        if (choice().any())
            accept();
    });
    // Connected after addOption() has set the initial ticks, so no toggled signal can reach
    // applyChoice() before the button and the note exist.
    for (QCheckBox* box : {m_videoCache, m_appPreferences, m_localDatabases})
        connect(box, &QCheckBox::toggled, this, &LimpiezaAlmacenamientoDialog::applyChoice);
    applyChoice();
}

// Stacks the box and its subtitle in a layout of their own with no spacing, so that the 10 px of
// m_options separates whole options and not a box from its text.
QCheckBox* LimpiezaAlmacenamientoDialog::addOption(const QString& objectName, const QString& title,
                                                   const QString& subtitle, const QColor& titleColor,
                                                   bool checked) {
    auto* box = new QCheckBox(title, this);
    box->setObjectName(objectName);
    box->setChecked(checked);
    box->setCursor(Qt::PointingHandCursor);
    // name() yields the "#rrggbb" form a style sheet expects: 0xD32F2F becomes "#d32f2f".
    box->setStyleSheet(
        QStringLiteral("QCheckBox { font-size: 15px; font-weight: bold; color: %1; spacing: 10px; }")
            .arg(titleColor.name()));
    QLabel* subtitleLabel = makeStyledLabel(subtitle, 13, false, QColor(0x757575), this);
    subtitleLabel->setWordWrap(true);
    // Lined up with the box's text.
    subtitleLabel->setContentsMargins(30, 0, 0, 0);
    auto* option = new QVBoxLayout;
    option->setSpacing(0);
    option->addWidget(box);
    option->addWidget(subtitleLabel);
    m_options->addLayout(option);
    return box;
}

CleanupChoice LimpiezaAlmacenamientoDialog::choice() const {
    // Filled by position, so the order here must match the order of the fields in CleanupChoice.
    // The dialog opens with {true, false, false}.
    return {m_videoCache->isChecked(), m_appPreferences->isChecked(), m_localDatabases->isChecked()};
}

void LimpiezaAlmacenamientoDialog::applyChoice() {
    const CleanupChoice current = choice();
    setRole(m_borrar, current.destroysRecords() ? StyleRole::Danger : StyleRole::Primary);
    repolish(m_borrar);
    m_databaseNote->setVisible(current.localDatabases);
    // Showing or hiding the note changes the height the layout needs. The width is fixed at 460,
    // so only the height follows.
    adjustSize();
}

std::optional<CleanupChoice> LimpiezaAlmacenamientoDialog::ask(DialogService& dialogs, QWidget* parent,
                                                               const QString& lastUpload) {
    LimpiezaAlmacenamientoDialog dialog(lastUpload, parent);
    if (dialogs.runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The boxes keep their state after the dialog closes, so they can still be read until it goes
    // out of scope.
    return dialog.choice();
}

} // namespace tavoru
