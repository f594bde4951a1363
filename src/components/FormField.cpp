/*
 * Stacks a caption, an input control and a hidden error label, and lays an icon over the control.
 * The factories create the control and pass it to the constructor, which takes it over and watches
 * its events; eventFilter then positions the icon whenever the control is shown or resized.
 * setError drives both the message and the control's "error" property.
 */
#include "FormField.h"

#include "Icons.h"
#include "Widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tavoru {

FormField::FormField(const QString& label, const QString& iconName, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_control(control)
    , m_icon(new QLabel(control))
    , m_error(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = makeLabel(label, StyleRole::FieldLabel, this);
    layout->addWidget(caption);
    control->setParent(this);
    control->setProperty("leadingIcon", true);
    control->installEventFilter(this);
    layout->addWidget(control);
    m_icon->setPixmap(materialPixmap(iconName, QColor(0x757575), 20));
    m_icon->setFixedSize(20, 20);
    // Clicks on the icon go through to the control beneath it.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0;"));
    setRole(m_error, StyleRole::FieldError);
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
}

FormField* FormField::text(const QString& label, const QString& iconName, const QString& hint,
                           QWidget* parent) {
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(hint);
    return new FormField(label, iconName, edit, parent);
}

FormField* FormField::comboBox(const QString& label, const QString& iconName, QWidget* parent) {
    auto* combo = new QComboBox;
    // The style sheet's item look (height, selection tint) applies only to a styled delegate.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    return new FormField(label, iconName, combo, parent);
}

FormField* FormField::multiLine(const QString& label, const QString& iconName, int lines, QWidget* parent) {
    auto* edit = new QPlainTextEdit;
    edit->setTabChangesFocus(true);
    // With a line spacing of 20, three lines give a height of 88.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 28);
    return new FormField(label, iconName, edit, parent);
}

// Null when the field was built around another kind of control; the same holds for combo() and
// plainText().
QLineEdit* FormField::lineEdit() const {
    return qobject_cast<QLineEdit*>(m_control);
}

QComboBox* FormField::combo() const {
    return qobject_cast<QComboBox*>(m_control);
}

QPlainTextEdit* FormField::plainText() const {
    return qobject_cast<QPlainTextEdit*>(m_control);
}

void FormField::setError(const QString& message) {
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_control->setProperty("error", !message.isEmpty());
    // Qt doesn't re-evaluate a style sheet when a dynamic property changes, so the control has to
    // be polished again.
    repolish(m_control);
}

QString FormField::error() const {
    // Uses isHidden() because isVisible() would also be false while a parent isn't shown yet.
    return m_error->isHidden() ? QString() : m_error->text();
}

bool FormField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // Multi-line fields keep the icon by the first line; single-line ones centre it.
        const int top = plainText() ? 12 : (m_control->height() - m_icon->height()) / 2;
        // The icon is a child of the control, so these are the control's own coordinates; in a
        // 44-high single-line control, the 20-high icon sits at 12.
        m_icon->move(12, top);
        m_icon->raise();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavoru
