/*
 * Holds the building blocks of record screens: a form with a title bar, scrolling fields and a
 * save button, and the helpers for lists, empty states and elided labels around it. Fields enter
 * the form through addField or addRow, which also name them by key. The static helpers translate
 * between controls and optional values, where nullopt means nothing was entered or chosen. An
 * action that may throw goes through runReported, and finishSaved reports success and closes the
 * form.
 */
#include "RecordForm.h"

#include "AppScope.h"
#include "FormField.h"
#include "Icons.h"
#include "NameText.h"
#include "SnackBar.h"
#include "TopBar.h"
#include "Widgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace tavoru {

namespace {

// Turns a typed lower-case letter into a capital where the field's mode asks for one, by
// re-sending the key press with the capital, so the edit's own handling (undo, signals) is kept.
class CapitalizationFilter : public QObject {
public:
    CapitalizationFilter(Capitalization mode, QObject* parent)
        : QObject(parent)
        , m_mode(mode) {}

    // Returning true drops the original key press once the capital has been sent in its place. The
    // new event passes through this filter as well; text that is already a capital is let through,
    // which ends the round.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only a key press that yields a single lower-case letter is changed. Shortcuts with Ctrl,
        // Alt or Meta keep their meaning, and pasted text does not come this way.
        if (text.size() != 1 || !text.at(0).isLower() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (!wantsCapital(textBeforeCursor(watched)))
            return false;
        QKeyEvent capital(key->type(), key->key(), key->modifiers(), text.toUpper(), key->isAutoRepeat(),
                          ushort(key->count()));
        QCoreApplication::sendEvent(watched, &capital);
        return true;
    }

private:
    static QString textBeforeCursor(QObject* watched) {
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            // Typing replaces a selection, so what counts is the text before it: with "perez"
            // selected in "ana perez" the result is "ana ", and Words asks for a capital.
            const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            return line->text().left(at);
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
            return plain->toPlainText().left(plain->textCursor().selectionStart());
        // Any other kind of widget gives an empty text, which counts as the start of the field.
        return {};
    }

    bool wantsCapital(const QString& before) const {
        switch (m_mode) {
        case Capitalization::Characters:
            return true;
        case Capitalization::Words:
            return before.isEmpty() || before.back().isSpace();
        case Capitalization::Sentences: {
            // At the start, or after a blank that follows the end of a sentence or a line.
            const QString kept = before.trimmed();
            if (kept.isEmpty())
                return true;
            // "Hola. " asks for a capital; "Hola." lacks the blank and "Hola, " lacks the closing
            // mark. A line break right before the cursor is enough by itself.
            return before.back().isSpace() &&
                   (before.endsWith(QLatin1Char('\n')) || QStringLiteral(".!?").contains(kept.back()));
        }
        }
        return false;
    }

    Capitalization m_mode;
};

void prepareControl(QWidget* control, const QString& key) {
    control->setObjectName(key);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        addDropDownArrow(combo);
        passWheelUnlessFocused(combo);
    }
}

} // namespace

// The edit owns the filter, so both go together. A second call adds another filter and does not
// replace the first.
void setCapitalization(QWidget* edit, Capitalization mode) {
    edit->installEventFilter(new CapitalizationFilter(mode, edit));
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent) {
    // With Ignored the layout may make the label narrower than its text, which is what lets the
    // elision happen.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    updateElision();
    // The size hint depends on the full text, so the layout is told even when the visible, cut
    // text stays the same.
    updateGeometry();
}

// The width is zero because QLabel's own minimum would follow the shown text and stop the label
// from shrinking.
QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, QLabel::minimumSizeHint().height());
}

// Measures the full text, not the cut one; otherwise a label once shortened would go on asking for
// the shorter width. An advance of 100 with margins of 4 on both sides gives 110, two pixels to
// spare.
QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_fullText) + margins.left() + margins.right() + 2,
                 QLabel::sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateElision();
}

void ElidedLabel::updateElision() {
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, room);
    // setText makes the layout recompute, which may resize the label and lead back here, so it is
    // called only when the shown text changes.
    if (shown != text())
        setText(shown);
    // The tooltip appears only while the text is cut; an empty string removes it.
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

// The action may be null; when given, it is reparented and belongs to the holder. The stretches at
// both ends keep the content in the middle.
QWidget* makeEmptyState(const QString& iconName, const QString& text, QWidget* action, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(makeIconLabel(iconName, QColor(0xBDBDBD), 72, holder), 0, Qt::AlignHCenter);
    QLabel* label = makeLabel(text, StyleRole::Muted, holder);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 16px;"));
    column->addWidget(label);
    if (action) {
        action->setParent(holder);
        column->addSpacing(8);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return holder;
}

// Title and optional action become children of the band. The title takes all spare width, which
// pushes the action to the right edge.
QFrame* makeListHeader(QLabel* title, QWidget* action, QWidget* parent) {
    auto* band = new QFrame(parent);
    setRole(band, StyleRole::Band);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(8);
    title->setParent(band);
    row->addWidget(title, 1);
    if (action) {
        action->setParent(band);
        row->addWidget(action);
    }
    return band;
}

// The result has no parent, so the caller must place it or delete it. Title, action and cards pass
// into its widget tree, and only the cards scroll while the header stays in place.
QWidget* makeCardList(QLabel* title, QWidget* action, const QList<QWidget*>& cards) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeListHeader(title, action, body));
    column->addWidget(makeDivider(body));
    auto* scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(scroll);
    auto* list = new QVBoxLayout(holder);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(8);
    for (QWidget* card : cards)
        list->addWidget(card);
    // Takes up the height left over, so a few cards stay together at the top.
    list->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    return body;
}

QToolButton* makeRowButton(const QString& iconName, const QColor& color, const QString& toolTip,
                           const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    setRole(button, StyleRole::Icon);
    button->setIcon(materialIcon(iconName, color, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

// Swaps the widget and updates the caller's pointer through the reference. The old one is hidden
// at once because deleteLater waits for the event loop. The new one goes to the end of the layout,
// so it keeps the old place only if that was the last item.
void replaceInLayout(QVBoxLayout* layout, QWidget*& current, QWidget* next) {
    if (current) {
        layout->removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    current = next;
    layout->addWidget(next, 1);
}

// Returns true only when the action ran to its end. Exceptions are caught here because Qt does not
// support them passing through its event loop; the user sees just the failure text, while the
// exception's own message goes to the log.
bool runReported(AppScope& scope, const QString& failureText, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << failureText << '-' << QString::fromUtf8(error.what());
    } catch (...) {
        qWarning().noquote() << failureText;
    }
    scope.snackBar().showMessage(failureText, SnackKind::Error);
    return false;
}

RecordForm::RecordForm(AppScope& scope, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_fields(new QVBoxLayout)
    , m_saveButton(nullptr) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new TopBar(title, this);
    layout->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    m_fields->setSpacing(16);
    // The field layout sits in the column before the button, so fields added later still appear
    // above it.
    column->addLayout(m_fields);
    column->addSpacing(32);
    m_saveButton = makeButton(QStringLiteral("Guardar"), StyleRole::Primary, {}, content);
    m_saveButton->setObjectName(QStringLiteral("guardarButton"));
    m_saveButton->setProperty("big", true);
    m_saveButton->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_saveButton->setMinimumHeight(52);
    // Inside a dialog a push button is auto-default, and Enter in a field could then press it.
    m_saveButton->setAutoDefault(false);
    column->addWidget(m_saveButton);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

// The key names the control and key plus "Field" names its wrapper: "grade" gives "grade" and
// "gradeField".
FormField* RecordForm::addField(FormField* field, const QString& key) {
    field->setObjectName(key + QStringLiteral("Field"));
    prepareControl(field->control(), key);
    m_fields->addWidget(field);
    return field;
}

void RecordForm::addRow(const QList<std::pair<FormField*, QString>>& fields) {
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    for (const auto& [field, key] : fields) {
        field->setObjectName(key + QStringLiteral("Field"));
        prepareControl(field->control(), key);
        // Fields share the width equally and stay aligned at the top when one is taller than its
        // neighbours.
        row->addWidget(field, 1, Qt::AlignTop);
    }
    m_fields->addLayout(row);
}

void RecordForm::setInitialText(FormField* field, const QString& text) {
    if (QLineEdit* line = field->lineEdit()) {
        line->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text out of view at its
        // beginning.
        line->setCursorPosition(0);
    } else if (QPlainTextEdit* plain = field->plainText()) {
        plain->setPlainText(text);
    }
}

// What closes depends on where the form lives: an enclosing dialog is accepted, a form that is its
// own window is closed, and a form embedded in some other window stays open with only the message
// shown.
void RecordForm::finishSaved(const QString& message) {
    m_scope.snackBar().showMessage(message, SnackKind::Success);
    QWidget* holder = window();
    if (auto* dialog = qobject_cast<QDialog*>(holder))
        dialog->accept();
    else if (holder == this)
        close();
}

// Nothing is trimmed, so a text of blanks counts as entered; trimmedOrNone is the one that drops
// it.
std::optional<QString> RecordForm::enteredText(const QLineEdit* edit) {
    if (edit->text().isEmpty())
        return std::nullopt;
    return edit->text();
}

std::optional<QString> RecordForm::enteredText(const FormField* field) {
    if (const QLineEdit* line = field->lineEdit())
        return enteredText(line);
    if (const QPlainTextEdit* plain = field->plainText()) {
        const QString text = plain->toPlainText();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    // A field with neither kind of text control has no text to give.
    return std::nullopt;
}

std::optional<QString> RecordForm::trimmedOrNone(const std::optional<QString>& value) {
    // An absent value has to count as blank here, since the value is dereferenced right after.
    if (isBlank(value))
        return std::nullopt;
    return value->trimmed();
}

std::optional<QString> RecordForm::noneIfEmpty(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Like tidiedText, this needs a field that is backed by a line edit.
void RecordForm::limitName(FormField* field, int maxCharacters) {
    field->lineEdit()->setMaxLength(nameFieldMaxLength(maxCharacters));
}

QString RecordForm::tidiedText(const FormField* field) {
    return tidyNameText(field->lineEdit()->text());
}

// Refills the combo and selects the stored item, or nothing without one. A stored value missing
// from the options is appended, so opening a record does not lose it: with options A and B and a
// stored C, C is added at index 2 and selected.
void RecordForm::setOptions(QComboBox* combo, const QList<std::pair<QString, QVariant>>& options,
                            const std::optional<std::pair<QString, QVariant>>& stored) {
    combo->clear();
    for (const auto& [text, value] : options)
        combo->addItem(text, value);
    // A combo box selects the first item added to an empty list, which would look like a choice
    // the user never made.
    combo->setCurrentIndex(-1);
    if (!stored)
        return;
    int index = combo->findData(stored->second);
    if (index < 0) {
        combo->addItem(stored->first, stored->second);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

// Each string serves as both label and data, so chosen() gives back the same text that is
// displayed.
void RecordForm::setOptions(QComboBox* combo, const QStringList& options,
                            const std::optional<QString>& stored) {
    QList<std::pair<QString, QVariant>> items;
    for (const QString& option : options)
        items.append({option, option});
    std::optional<std::pair<QString, QVariant>> storedItem;
    if (stored)
        storedItem = std::pair<QString, QVariant>(*stored, *stored);
    setOptions(combo, items, storedItem);
}

std::optional<QVariant> RecordForm::chosen(const QComboBox* combo) {
    // Index -1 means no selection. A selected item without data still gives a value, an invalid
    // QVariant, and not nullopt.
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentData();
}

} // namespace tavoru
