#include "DialogService.h"

#include "Icons.h"
#include "Widgets.h"

#include <QCalendarWidget>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavoru {

bool DialogService::confirm(QWidget* parent, const QString& title, const QString& text,
                            const QString& actionText) {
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
    setRole(cancel, StyleRole::GreyText);
    auto* action = new QPushButton(actionText, &dialog);
    setRole(action, StyleRole::Danger);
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
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("datePicker"));
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    calendar->setMinimumSize(360, 300);
    // Weekends in the same ink as the other days; the selection carries the colour.
    QTextCharFormat weekend;
    weekend.setForeground(QColor(0x616161));
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    if (auto* previous = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setIcon(materialIcon(QStringLiteral("chevron_left"), Qt::white, 24));
    if (auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(materialIcon(QStringLiteral("chevron_right"), Qt::white, 24));
    layout->addWidget(calendar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), &dialog);
    setRole(cancel, StyleRole::GreyText);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), &dialog);
    ok->setObjectName(QStringLiteral("datePickerAccept"));
    setRole(ok, StyleRole::Primary);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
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

UnsavedChoice DialogService::askUnsavedChanges(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("unsavedChangesDialog"));
    dialog.setWindowTitle(QStringLiteral("Hay cambios sin guardar"));
    dialog.setMinimumWidth(420);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* titleLabel = new QLabel(QStringLiteral("Hay cambios sin guardar"), &dialog);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    layout->addWidget(titleLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), &dialog);
    setRole(cancel, StyleRole::GreyText);
    auto* discard = new QPushButton(QStringLiteral("Descartar"), &dialog);
    setRole(discard, StyleRole::Danger);
    auto* save = new QPushButton(QStringLiteral("Guardar"), &dialog);
    setRole(save, StyleRole::Primary);
    buttons->addWidget(cancel);
    buttons->addWidget(discard);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    UnsavedChoice choice = UnsavedChoice::Cancelar;
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(discard, &QPushButton::clicked, &dialog, [&] {
        choice = UnsavedChoice::Descartar;
        dialog.accept();
    });
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        choice = UnsavedChoice::Guardar;
        dialog.accept();
    });
    save->setDefault(true);
    dialog.exec();
    return choice;
}

bool DialogService::openExternalUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace tavoru
