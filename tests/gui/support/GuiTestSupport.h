#pragma once

#include "AppScope.h"
#include "AppShell.h"
#include "DialogService.h"
#include "Navigator.h"
#include "QtPrinters.h"
#include "SnackBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tavoru::test {

// Answers the screens' questions from queues the test fills, and remembers what was asked.
class FakeDialogs : public DialogService {
public:
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QDate>> dateAnswers;
    std::deque<UnsavedChoice> unsavedAnswers;
    std::deque<std::optional<std::pair<QDate, QDate>>> dateRangeAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<QString>> saveFileAnswers;
    std::deque<std::optional<QString>> openFileAnswers;
    int unsavedQuestions = 0;
    // Whether the "system" opens links, and the links handed to it.
    bool urlsOpen = true;
    QList<QUrl> openedUrls;
    // Whether the "system" shows folders, and the folders handed to it.
    bool foldersOpen = true;
    QStringList openedFolders;
    QStringList confirmTitles;
    QStringList confirmTexts;
    std::vector<ConfirmTone> confirmTones;
    struct DateRequest {
        QDate initial, first, last;
    };
    std::vector<DateRequest> dateRequests;
    struct DateRangeRequest {
        std::optional<std::pair<QDate, QDate>> initial;
        QDate first, last;
    };
    std::vector<DateRangeRequest> dateRangeRequests;
    QStringList folderRequests;   // the folder each picker started at
    QStringList saveFileRequests; // the path each save dialog proposed
    QStringList openFileRequests; // the folder each open dialog started in
    // What the teacher does in each of the screens' own dialogs (runModal), in order: the dialog is
    // shown and handed to the next answer, which clicks or types in it; the dialog's result is
    // returned once the answer has closed it. A dialog with no answer left, or left open by its
    // answer, is dismissed as with Esc.
    std::deque<std::function<void(QDialog&)>> modalAnswers;
    QStringList modalRequests; // the object name of each dialog shown

    bool confirm(QWidget*, const QString& title, const QString& text, const QString&,
                 ConfirmTone tone) override {
        confirmTitles.append(title);
        confirmTexts.append(text);
        confirmTones.push_back(tone);
        if (confirmAnswers.empty())
            return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    std::optional<QDate> pickDate(QWidget*, const QDate& initial, const QDate& first,
                                  const QDate& last) override {
        dateRequests.push_back({initial, first, last});
        if (dateAnswers.empty())
            return std::nullopt;
        const std::optional<QDate> answer = dateAnswers.front();
        dateAnswers.pop_front();
        return answer;
    }
    std::optional<std::pair<QDate, QDate>>
    pickDateRange(QWidget*, const std::optional<std::pair<QDate, QDate>>& initial, const QDate& first,
                  const QDate& last) override {
        dateRangeRequests.push_back({initial, first, last});
        if (dateRangeAnswers.empty())
            return std::nullopt;
        const std::optional<std::pair<QDate, QDate>> answer = dateRangeAnswers.front();
        dateRangeAnswers.pop_front();
        return answer;
    }
    std::optional<QString> chooseFolder(QWidget*, const QString& initial) override {
        folderRequests.append(initial);
        return takeAnswer(folderAnswers);
    }
    std::optional<QString> chooseSaveFile(QWidget*, const QString&, const QString& suggestedPath,
                                          const QString&) override {
        saveFileRequests.append(suggestedPath);
        return takeAnswer(saveFileAnswers);
    }
    std::optional<QString> chooseOpenFile(QWidget*, const QString&, const QString& folder,
                                          const QString&) override {
        openFileRequests.append(folder);
        return takeAnswer(openFileAnswers);
    }
    int runModal(QDialog& dialog) override {
        modalRequests.append(dialog.objectName());
        if (modalAnswers.empty())
            return QDialog::Rejected;
        const std::function<void(QDialog&)> answer = std::move(modalAnswers.front());
        modalAnswers.pop_front();
        dialog.show();
        answer(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }
    UnsavedChoice askUnsavedChanges(QWidget*) override {
        ++unsavedQuestions;
        if (unsavedAnswers.empty())
            return UnsavedChoice::Cancelar;
        const UnsavedChoice answer = unsavedAnswers.front();
        unsavedAnswers.pop_front();
        return answer;
    }
    bool openExternalUrl(const QUrl& url) override {
        openedUrls.append(url);
        return urlsOpen;
    }
    bool openFolder(const QString& path) override {
        openedFolders.append(path);
        return foldersOpen;
    }

private:
    static std::optional<QString> takeAnswer(std::deque<std::optional<QString>>& answers) {
        if (answers.empty())
            return std::nullopt;
        // Unpacked before the pop: GCC 12 wrongly warns that a copied optional<QString> may be
        // uninitialised here.
        const bool given = answers.front().has_value();
        const QString text = answers.front().value_or(QString());
        answers.pop_front();
        return given ? std::optional<QString>(text) : std::nullopt;
    }
};

// One application tree on `services` in a window of the given size, with fake dialogs.
struct GuiHarness {
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::unique_ptr<AppShell> shell;

    explicit GuiHarness(Services& services, QSize size = QSize(1100, 850))
        : shell(std::make_unique<AppShell>(services, dialogs)) {
        shell->resize(size);
        shell->show();
    }
    AppScope& scope() { return shell->scope(); }
    Navigator& navigator() { return shell->navigator(); }
    QString snack() { return shell->snackBar().currentText(); }
    // The button of the message shown now (its text, e.g. "Abrir carpeta"); none when it has none.
    QAbstractButton* snackAction() {
        auto* button = shell->snackBar().findChild<QAbstractButton*>(QStringLiteral("snackBarAction"));
        return button && button->isVisible() ? button : nullptr;
    }
};

// Runs the event loop until `condition` holds; false after `timeoutMs`.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return true;
}

// The visible child of `root` with that object name and type.
template <typename T = QWidget> T* findVisible(QWidget* root, const QString& objectName) {
    for (T* widget : root->findChildren<T*>(objectName)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Whether a visible label under `root` shows exactly `text`.
inline bool showsText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text)
            return true;
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == text)
            return true;
    }
    return false;
}

// The open form dialog (see DialogService::openForm), if any.
inline QDialog* openFormDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("formDialog"))
            return dialog;
    }
    return nullptr;
}

} // namespace tavoru::test
