#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tavoru {

class AppScope;
class FormField;

// How letters typed into a text field are capitalised. Only key presses are changed: pasted or
// stored text keeps its letters.
enum class Capitalization { Characters, Words, Sentences };
// `edit` is a QLineEdit or a QPlainTextEdit.
void setCapitalization(QWidget* edit, Capitalization mode);

// A one-line label that cuts its text with an ellipsis when it has less room than the text needs.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateElision();

    QString m_fullText;
};

// Pieces shared by the lists of schools, groups and students.

// A centred column: a large grey icon, a grey text and an action (a button or a row of them).
QWidget* makeEmptyState(const QString& iconName, const QString& text, QWidget* action,
                        QWidget* parent = nullptr);
// The light band above a list: a grey bold title at the left, an action at the right.
QFrame* makeListHeader(QLabel* title, QWidget* action, QWidget* parent = nullptr);
// A list panel: the header band (title and action), a divider, then the cards 8 px apart in a
// scrolling column with 16 px of margin.
QWidget* makeCardList(QLabel* title, QWidget* action, const QList<QWidget*>& cards);
// A round icon-only button of a list row.
QToolButton* makeRowButton(const QString& iconName, const QColor& color, const QString& toolTip,
                           const QString& objectName, QWidget* parent = nullptr);
// Puts `next` where `current` is in `layout`. The old widget is deleted later, because the event
// that led here may still be running inside it.
void replaceInLayout(QVBoxLayout* layout, QWidget*& current, QWidget* next);

// Runs `action`; a failure is reported in a red message (and on the console) instead of escaping
// into the event loop. True when the action finished.
bool runReported(AppScope& scope, const QString& failureText, const std::function<void()>& action);

// The common frame of the add/edit forms shown in a dialog: the coloured top bar with the title, a
// scrolling column of fields and the "Guardar" button at the end.
class RecordForm : public QWidget {
    Q_OBJECT
public:
    RecordForm(AppScope& scope, const QString& title, QWidget* parent = nullptr);

protected:
    AppScope& scope() const { return m_scope; }
    QPushButton* saveButton() const { return m_saveButton; }

    // A field of the column; its control is named `key` and the field `key` + "Field".
    FormField* addField(FormField* field, const QString& key);
    // Fields side by side, 16 pixels apart.
    void addRow(const QList<std::pair<FormField*, QString>>& fields);

    // A stored value shown from its first character, as the teacher reads it.
    static void setInitialText(FormField* field, const QString& text);

    // After a successful save: the green message, then the dialog that holds the form closes.
    void finishSaved(const QString& message);

    // Field values: none when empty (an optional field left empty is stored as absent).
    static std::optional<QString> enteredText(const QLineEdit* edit);
    static std::optional<QString> enteredText(const FormField* field);
    static bool isBlank(const std::optional<QString>& value) { return !value || value->trimmed().isEmpty(); }
    static std::optional<QString> trimmedOrNone(const std::optional<QString>& value);
    static std::optional<QString> noneIfEmpty(const QString& text);

    // A one-line field holding a name of at most `maxCharacters` (see nameFieldMaxLength).
    static void limitName(FormField* field, int maxCharacters);
    // The one-line field's text tidied as a name is kept (see tidyNameText).
    static QString tidiedText(const FormField* field);

    // Drop-down options; a stored value that is not among them becomes one more option, so an
    // edit shows it and keeps it unless the teacher picks another.
    static void setOptions(QComboBox* combo, const QList<std::pair<QString, QVariant>>& options,
                           const std::optional<std::pair<QString, QVariant>>& stored);
    static void setOptions(QComboBox* combo, const QStringList& options,
                           const std::optional<QString>& stored);
    // The chosen option's value; none when nothing is chosen.
    static std::optional<QVariant> chosen(const QComboBox* combo);

private:
    AppScope& m_scope;
    QVBoxLayout* m_fields;
    QPushButton* m_saveButton;
};

} // namespace tavoru
