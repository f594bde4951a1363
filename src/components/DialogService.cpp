#include "DialogService.h"


#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace tavoru {

bool DialogService::confirm(QWidget* parent, const QString& title, const QString& text, const QString& actionText) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("confirmDialog"));
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(420);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* titleLabel = new QLabel(title, &dialog);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    auto* textLabel = new QLabel(text, &dialog);
    textLabel->setWordWrap(true);
    textLabel->setStyleSheet(QStringLiteral("color: #424242;"));
    layout->addWidget(titleLabel);
    layout->addWidget(textLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), &dialog);
    cancel->setProperty("role", QStringLiteral("greyText"));
    auto* action = new QPushButton(actionText, &dialog);
    action->setProperty("role", QStringLiteral("danger"));
    buttons->addWidget(cancel);
    buttons->addWidget(action);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(action, &QPushButton::clicked, &dialog, &QDialog::accept);
    cancel->setDefault(true);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QDate> DialogService::pickDate(QWidget* parent, const QDate& initial, const QDate& first,
                                             const QDate& last) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("datePickerDialog"));
    dialog.setWindowTitle(QStringLiteral("Seleccionar fecha"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    auto* box = new QDialogButtonBox(&dialog);
    auto* cancel = box->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    auto* ok = box->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    cancel->setProperty("role", QStringLiteral("greyText"));
    ok->setProperty("role", QStringLiteral("primary"));
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

QDialog* DialogService::openForm(QWidget* parent, QWidget* form) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("formDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(form->windowTitle());
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    form->setParent(dialog);
    layout->addWidget(form);
    dialog->setFixedSize(500, 600);
    dialog->open();
    return dialog;
}

} // namespace tavoru
