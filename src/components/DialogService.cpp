/*
 * Builds and runs the program's dialogs and hands links and folders to the desktop. The questions,
 * pickers and file choosers live on the stack, block until they are closed and turn the outcome
 * into a plain value, with nullopt, false or Cancelar when the user backs out. openForm works
 * differently: it returns at once and leaves a dialog that deletes itself. The two date pickers
 * share the calendar and button helpers and the three file choosers share the labelling, so a
 * change in a helper shows in each of its users.
 */
#include "DialogService.h"

#include "AppThemeData.h"
#include "ExportDialogRules.h"
#include "Icons.h"
#include "Widgets.h"

#include <QCalendarWidget>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// The calendar both pickers share: Spanish (Mexico), weeks from Sunday, white month arrows.
QCalendarWidget* makeCalendar(QDialog* dialog, const QDate& first, const QDate& last) {
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // Both limits are inclusive, and days outside them cannot be chosen.
    calendar->setDateRange(first, last);
    calendar->setMinimumSize(360, 300);
    // Weekends in the same ink as the other days; the selection carries the colour.
    QTextCharFormat weekend;
    weekend.setForeground(QColor(0x616161));
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    // These names belong to Qt's internal buttons and are not part of its documented interface. If
    // a lookup finds nothing, the calendar keeps its default arrow.
    if (auto* previous = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setIcon(materialIcon(QStringLiteral("chevron_left"), Qt::white, 24));
    if (auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(materialIcon(QStringLiteral("chevron_right"), Qt::white, 24));
    return calendar;
}

// The toolkit's own file dialog rather than the desktop's, so that every label is ours: the Spanish
// catalogue Qt ships is Spain's and says "fichero" where a Mexican teacher reads "archivo".
void labelInMexicanSpanish(QFileDialog& dialog, const QString& nameLabel, const QString& acceptLabel) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialog.setLabelText(QFileDialog::FileName, nameLabel);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo de archivo:"));
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

// "Cancelar" and the primary "Aceptar" under a picker; returns "Aceptar".
QPushButton* addPickerButtons(QDialog* dialog, QVBoxLayout* layout, const QString& acceptName) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
    setRole(cancel, StyleRole::GreyText);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), dialog);
    ok->setObjectName(acceptName);
    setRole(ok, StyleRole::Primary);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // Returned so that the range picker can disable it while the range is incomplete; the
    // single-date picker has no need of it.
    return ok;
}

} // namespace

// Blocks until the user answers. Escape or closing the window counts as a no, because exec then
// returns Rejected.
bool DialogService::confirm(QWidget* parent, const QString& title, const QString& text,
                            const QString& actionText, ConfirmTone tone) {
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
    // Any tone other than Warning gets the Danger look.
    setRole(action, tone == ConfirmTone::Warning ? StyleRole::Warning : StyleRole::Danger);
    buttons->addWidget(cancel);
    buttons->addWidget(action);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(action, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Enter cancels unless the focus has been moved to the action, so a stray key press does not
    // confirm.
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
    QCalendarWidget* calendar = makeCalendar(&dialog, first, last);
    calendar->setObjectName(QStringLiteral("datePicker"));
    // Set after the date range, because the calendar keeps its selection within those limits.
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    addPickerButtons(&dialog, layout, QStringLiteral("datePickerAccept"));
    // Enter or a double click on a day accepts it without going through the button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

std::optional<std::pair<QDate, QDate>>
DialogService::pickDateRange(QWidget* parent, const std::optional<std::pair<QDate, QDate>>& initial,
                             const QDate& first, const QDate& last) {
    // Used for the heading, the calendar's selection and the marked range. Without a parent, the
    // default palette supplies it.
    const QColor primary = (parent ? parent->palette() : QPalette()).color(QPalette::Highlight);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dateRangePickerDialog"));
    dialog.setWindowTitle(QStringLiteral("Seleccionar periodo"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    auto* heading = new QLabel(&dialog);
    heading->setObjectName(QStringLiteral("dateRangeHeading"));
    heading->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(primary.name()));
    layout->addWidget(heading);
    QCalendarWidget* calendar = makeCalendar(&dialog, first, last);
    calendar->setObjectName(QStringLiteral("dateRangePicker"));
    layout->addWidget(calendar);
    QPushButton* ok = addPickerButtons(&dialog, layout, QStringLiteral("dateRangePickerAccept"));

    // This pair is the picker's whole state. An invalid second date means that only the first day
    // has been chosen so far.
    std::pair<QDate, QDate> range = pickerInitialRange(initial, QDate::currentDate());
    // Paints the chosen days of the months around the one shown: the ends solid, the days between
    // tinted. A multi-year range would be too many formats to set at once.
    const auto paint = [&] {
        // A null date clears the formats of all days, so that the marks of the previous range do
        // not stay behind.
        calendar->setDateTextFormat(QDate(), QTextCharFormat());
        const QDate shown(calendar->yearShown(), calendar->monthShown(), 1);
        // A page also shows days of the neighbouring months, hence the margins. With March 2025
        // shown, the window runs from 22 February to 15 April, so a range from 10 January to 20
        // March is tinted from 22 February to 20 March.
        const QDate from = std::max(range.first, shown.addDays(-7));
        const QDate to =
            std::min(range.second.isValid() ? range.second : range.first, shown.addMonths(1).addDays(14));
        QTextCharFormat inside;
        inside.setBackground(withAlpha(primary, 0.18));
        // While the second date is missing, only the first day is in reach. A range that lies
        // wholly off this page puts `from` after `to`, and the loop does nothing.
        for (QDate day = from; day <= to; day = day.addDays(1))
            calendar->setDateTextFormat(day, inside);
        QTextCharFormat end;
        end.setBackground(primary);
        end.setForeground(Qt::white);
        end.setFontWeight(QFont::Bold);
        // The ends come after the tint because each call replaces the day's whole format.
        calendar->setDateTextFormat(range.first, end);
        if (range.second.isValid())
            calendar->setDateTextFormat(range.second, end);
        const auto dia = [](const QDate& date) { return date.toString(QStringLiteral("d/M/yyyy")); };
        heading->setText(range.second.isValid()
                             ? QStringLiteral("Del %1 al %2").arg(dia(range.first), dia(range.second))
                             : QStringLiteral("Del %1 al … (elige el último día)").arg(dia(range.first)));
        ok->setEnabled(range.second.isValid());
    };
    // The first click starts a new range; the second closes it (or starts again before the first).
    QObject::connect(calendar, &QCalendarWidget::clicked, &dialog, [&](const QDate& day) {
        // With 5 to 9 March chosen, a click on the 12th starts over with that day alone. A click
        // on the 15th then gives 12 to 15, while one on the 8th would start over at the 8th.
        // Clicking the same day twice gives a range of one day.
        if (range.second.isValid() || day < range.first)
            range = {day, QDate()};
        else
            range.second = day;
        paint();
    });
    // Formats are set only near the month shown, so each page turn has to paint again. The
    // handlers use local variables by reference, which holds because exec below returns before
    // those go out of scope.
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, &dialog, [&] { paint(); });
    // Also turns the calendar to the month in which the range starts.
    calendar->setSelectedDate(range.first);
    calendar->setStyleSheet(
        QStringLiteral("QTableView { selection-background-color: %1; selection-color: #FFFFFF; }")
            .arg(primary.name()));
    // Needed even after the selection above: if the month did not change, no page signal came and
    // nothing has been painted yet.
    paint();
    // The second check keeps a half-chosen range from being returned, however the dialog came to
    // be accepted.
    if (dialog.exec() != QDialog::Accepted || !range.second.isValid())
        return std::nullopt;
    return range;
}

std::optional<QString> DialogService::chooseFolder(QWidget* parent, const QString& initial) {
    QFileDialog dialog(parent, QStringLiteral("Carpeta de destino"), initial);
    dialog.setFileMode(QFileDialog::Directory);
    // Takes effect only in Directory mode, which is set just before.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    labelInMexicanSpanish(dialog, QStringLiteral("Carpeta:"), QStringLiteral("Elegir"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

// Returns only a path: nothing is written or deleted here, even when the user agrees to replace a
// file.
std::optional<QString> DialogService::chooseSaveFile(QWidget* parent, const QString& title,
                                                     const QString& suggestedPath, const QString& filter) {
    // A suggested folder that does not exist (no Documents folder) would end up typed in as a name.
    const QFileInfo suggested(suggestedPath);
    // If the folder of "/datos/informes/lista.pdf" does not exist, the dialog starts at
    // "lista.pdf" in the home folder.
    const QString start = QFileInfo(suggested.absolutePath()).isDir()
                              ? suggestedPath
                              : QDir::home().filePath(suggested.fileName());
    // No folder is given here, because selectFile below takes both folder and name from a full
    // path.
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The toolkit's own question says "fichero"; this one is asked in the program's words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    labelInMexicanSpanish(dialog, QStringLiteral("Nombre del archivo:"), QStringLiteral("Guardar"));
    dialog.selectFile(start);
    // The same dialog runs again each time a replacement is refused. The loop ends with a name not
    // in use, an agreed replacement or a cancelled dialog.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().first();
        // A path that does not exist yet is returned without asking, as the right side is then not
        // evaluated.
        if (!QFileInfo::exists(path) ||
            confirm(parent, QStringLiteral("Reemplazar archivo"),
                    QStringLiteral("Ya existe un archivo llamado «%1» en esa carpeta. ¿Quieres reemplazarlo?")
                        .arg(QFileInfo(path).fileName()),
                    QStringLiteral("Reemplazar"), ConfirmTone::Warning))
            return path;
        // Puts the refused name back, so that it can be edited instead of typed again.
        dialog.selectFile(path);
    }
    return std::nullopt;
}

std::optional<QString> DialogService::chooseOpenFile(QWidget* parent, const QString& title,
                                                     const QString& folder, const QString& filter) {
    // A folder that does not exist, or a path that names a file, falls back to the home folder.
    QFileDialog dialog(parent, title, QFileInfo(folder).isDir() ? folder : QDir::homePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    labelInMexicanSpanish(dialog, QStringLiteral("Nombre del archivo:"), QStringLiteral("Abrir"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

// Does not block: open() shows the dialog as window-modal and returns. Closing it deletes the
// dialog together with the form, so a caller that keeps either pointer must not use it after that.
QDialog* DialogService::openForm(QWidget* parent, QWidget* form) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("formDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Copied once, so the form needs its title before this call; later changes to it do not reach
    // the dialog.
    dialog->setWindowTitle(form->windowTitle());
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // From here the dialog owns the form, whatever its parent was before.
    form->setParent(dialog);
    layout->addWidget(form);
    dialog->setFixedSize(500, 600);
    dialog->open();
    return dialog;
}

// The caller keeps ownership of the dialog and gets the raw result code, not a bool.
int DialogService::runModal(QDialog& dialog) {
    return dialog.exec();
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
    // Escape, closing the window and the cancel button leave this value as it is. The result of
    // exec cannot tell the other two buttons apart, since both accept, so the choice is recorded
    // here.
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
    // Enter picks the answer that keeps the work.
    save->setDefault(true);
    dialog.exec();
    return choice;
}

// Other schemes, such as file or mailto, are refused before the desktop sees them. True means that
// the request was handed over, not that the page has loaded.
bool DialogService::openExternalUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

bool DialogService::openFolder(const QString& path) {
    // Building the URL from a local path keeps characters such as # or % as part of the name.
    // openExternalUrl would refuse the resulting file scheme, so the desktop is called directly.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tavoru
