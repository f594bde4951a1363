/*
 * Supplies the parts of a profile form: digits-only input, the two-button gender choice, the date
 * field, and the set of fields that makePerfilFields builds, addTo lays out and validateNames
 * checks. The gender and date widgets do not keep the chosen value for the page: they signal a
 * click and show what showGenero and showDate tell them, so the owner must call these after each
 * change. PerfilFields carries plain pointers to widgets that belong to the parent passed in.
 */
#include "PerfilForm.h"

#include "Icons.h"
#include "NameText.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QValidator>
#include <QVariantAnimation>

namespace tavoru {

namespace {

constexpr int kGeneroAnimationMs = 200;

// Strips non-digits instead of refusing the whole edit, so a pasted "55-1234 5678" keeps its digits.
class DigitsOnlyValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Rewrites the text in place and accepts the result, moving the cursor back by the characters
    // removed before it. "55-1234 5678" with the cursor at 12 becomes "5512345678" with the cursor
    // at 10.
    State validate(QString& input, int& pos) const override {
        QString digits;
        digits.reserve(input.size());
        int removedBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            // Compares with ASCII 0 to 9, because QChar::isDigit would also let digits of other
            // scripts through.
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits.append(c);
            else if (i < pos)
                ++removedBeforeCursor;
        }
        input = digits;
        pos -= removedBeforeCursor;
        return Acceptable;
    }
};

// Blends each channel linearly: t = 0 gives from, 1 gives to and 0.5 the midpoint. Alpha is not
// carried over, so the result is opaque.
QColor mix(const QColor& from, const QColor& to, qreal t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

} // namespace

// Pads day and month to two digits and the year to four: 5 March 1990 becomes "05 / 03 / 1990".
QString formatFechaNacimiento(const QDate& date) {
    return QStringLiteral("%1 / %2 / %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

void acceptDigitsOnly(QLineEdit* edit) {
    // The edit does not take ownership through setValidator, so it is also made the validator's
    // parent and deletes it.
    edit->setValidator(new DigitsOnlyValidator(edit));
}

// --- GeneroButton ---------------------------------------------------------------------------------

GeneroButton::GeneroButton(const QString& text, const QColor& primary, const Look& unselected,
                           QWidget* parent)
    : QAbstractButton(parent)
    , m_primary(primary)
    , m_unselected(unselected)
    , m_animation(new QVariantAnimation(this)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click does not focus it, so the thicker focus border in
    // paintEvent appears for keyboard use.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the mouse enters or leaves, which the hover tint in paintEvent depends
    // on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setProperty("selected", false);
    m_animation->setDuration(kGeneroAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
}

// Starts from the current progress, not from an end: a button turned off at 0.4 fades from 0.4 to
// 0 without first jumping to 1. Setting the state it already has returns early and leaves a
// running animation alone.
void GeneroButton::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    // A hidden button takes its final look at once, so a form filled before it is shown does not
    // open with a fade.
    if (isVisible()) {
        m_animation->start();
    } else {
        m_progress = selected ? 1.0 : 0.0;
        update();
    }
}

// Measures the whole label in bold 20 pixels, at least as large as either font used for painting,
// so the width suffices in both states and does not change with the selection. The 32 leaves 16 on
// each side.
QSize GeneroButton::sizeHint() const {
    QFont bold = font();
    bold.setPixelSize(20);
    bold.setBold(true);
    return QSize(QFontMetrics(bold).horizontalAdvance(text()) + 32, 52);
}

void GeneroButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = mix(m_unselected.background, m_primary, m_progress);
    const QColor border = mix(m_unselected.border, m_primary, m_progress);
    const QColor textColor = mix(m_unselected.text, Qt::white, m_progress);
    // The half-pixel inset puts a one-pixel border in the middle of its pixels, so antialiasing
    // does not smear it over two rows or cut it at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, hasFocus() ? 2.0 : 1.0));
    painter.setBrush(background);
    painter.drawRoundedRect(box, 12, 12);
    if (underMouse() && isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(box, 12, 12);
    }
    // The emoji is drawn larger than the word: at the word's size colour emoji look like specks.
    const QString label = text();
    // Two spaces part the emoji from the word. A label without them, or one that starts with them,
    // is drawn whole as the word.
    const qsizetype split = label.indexOf(QLatin1String("  "));
    const QString emoji = split > 0 ? label.left(split) : QString();
    const QString word = split > 0 ? label.mid(split + 2) : label;
    QFont wordFont = font();
    wordFont.setPixelSize(15);
    // Weight cannot be blended like the colours, so it switches halfway through the animation.
    wordFont.setBold(m_progress > 0.5);
    QFont emojiFont = font();
    emojiFont.setPixelSize(20);
    const int emojiWidth = emoji.isEmpty() ? 0 : QFontMetrics(emojiFont).horizontalAdvance(emoji);
    const int gap = emoji.isEmpty() ? 0 : QFontMetrics(wordFont).horizontalAdvance(QStringLiteral("  "));
    const int wordWidth = QFontMetrics(wordFont).horizontalAdvance(word);
    // Emoji, gap and word are centred as one block: with a width of 200 and parts of 24, 8 and 60,
    // x is (200 - 92) / 2 = 54.
    int x = (width() - emojiWidth - gap - wordWidth) / 2;
    painter.setPen(textColor);
    if (!emoji.isEmpty()) {
        painter.setFont(emojiFont);
        painter.drawText(QRect(x, 0, emojiWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, emoji);
        x += emojiWidth + gap;
    }
    painter.setFont(wordFont);
    // The two extra pixels leave room for a last glyph that reaches beyond its advance width.
    painter.drawText(QRect(x, 0, wordWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, word);
}

// --- GeneroSelector -------------------------------------------------------------------------------

GeneroSelector::GeneroSelector(const QColor& primary, Style style, QWidget* parent)
    : QWidget(parent) {
    // QColor ignores the alpha bits of a plain RGB number, so these six-digit values are opaque.
    const GeneroButton::Look look =
        style == Style::Setup ? GeneroButton::Look{QColor(0xEEEEEE), QColor(0x757575), QColor(0xEEEEEE)}
                              : GeneroButton::Look{QColor(0xF5F5F5), QColor(0x616161), QColor(0xE0E0E0)};
    // The teacher emoji (woman or man + zero-width joiner + school), two spaces and the word.
    m_maestra = new GeneroButton(QStringLiteral("\U0001F469\u200D\U0001F3EB  Maestra"), primary, look, this);
    m_maestro = new GeneroButton(QStringLiteral("\U0001F468\u200D\U0001F3EB  Maestro"), primary, look, this);
    m_maestra->setObjectName(QStringLiteral("generoMaestra"));
    m_maestro->setObjectName(QStringLiteral("generoMaestro"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_maestra, 1);
    layout->addWidget(m_maestro, 1);
    // The click does not select the button itself; the look changes when the owner answers with
    // showGenero. Clicking the selected button emits again.
    connect(m_maestra, &QAbstractButton::clicked, this, [this] { Q_EMIT generoClicked(genero::kFemenino); });
    connect(m_maestro, &QAbstractButton::clicked, this, [this] { Q_EMIT generoClicked(genero::kMasculino); });
}

// Setting both buttons from one value keeps at most one selected; a value equal to neither
// constant clears both.
void GeneroSelector::showGenero(const QString& value) {
    m_maestra->setSelected(value == genero::kFemenino);
    m_maestro->setSelected(value == genero::kMasculino);
}

// --- FechaNacimientoField -------------------------------------------------------------------------

FechaNacimientoField::FechaNacimientoField(QWidget* parent)
    : FormField(QStringLiteral("Fecha de Nacimiento"), QStringLiteral("cake"), new QLineEdit, parent) {
    setObjectName(QStringLiteral("fechaNacimiento"));
    QLineEdit* edit = lineEdit();
    edit->setObjectName(QStringLiteral("fechaNacimientoInput"));
    // Keeps typing out, so the text changes only through showDate and cannot drift from the
    // owner's date.
    edit->setReadOnly(true);
    edit->setPlaceholderText(QStringLiteral("Seleccionar fecha"));
    edit->setCursor(Qt::PointingHandCursor);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    QAction* open = edit->addAction(materialIcon(QStringLiteral("calendar_today"), QColor(0x757575), 18),
                                    QLineEdit::TrailingPosition);
    // The icon is a child button of the edit and takes its own clicks, so it needs this connection
    // beside the event filter.
    connect(open, &QAction::triggered, this, &FechaNacimientoField::activated);
}

// No date empties the text, which brings the placeholder back.
void FechaNacimientoField::showDate(const std::optional<QDate>& date) {
    lineEdit()->setText(date ? formatFechaNacimiento(*date) : QString());
}

// Makes the field act like a button: a left click, Enter or Space emits activated and is consumed
// by returning true. Other events go on to FormField's own filter.
bool FechaNacimientoField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press that is dragged out of the field before the release does not open the
            // picker.
            if (mouse->button() == Qt::LeftButton &&
                control()->rect().contains(mouse->position().toPoint())) {
                Q_EMIT activated();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                Q_EMIT activated();
                return true;
            }
        }
    }
    return FormField::eventFilter(watched, event);
}

// --- PerfilFields ---------------------------------------------------------------------------------

namespace {

FormField* makeTextField(const QString& label, const QString& icon, const QString& name, QWidget* parent) {
    FormField* field = FormField::text(label, icon, {}, parent);
    field->setObjectName(name + QStringLiteral("Field"));
    field->lineEdit()->setObjectName(name + QStringLiteral("Input"));
    // textEdited fires for the user's edits and not for setText, so typing clears the message,
    // while the rewrite in validateNames does not.
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, field, [field] { field->setError({}); });
    return field;
}

} // namespace

// The fields are created in reading order, which is also Qt's default Tab order: name, both
// surnames, date, phone.
PerfilFields makePerfilFields(const QString& nombresLabel, const QString& telefonoLabel, QWidget* parent) {
    PerfilFields fields;
    fields.nombres = makeTextField(nombresLabel, QStringLiteral("person"), QStringLiteral("nombres"), parent);
    fields.apellidosRow = new QWidget(parent);
    fields.paterno = makeTextField(QStringLiteral("Ape. Paterno"), QStringLiteral("badge"),
                                   QStringLiteral("apellidoPaterno"), fields.apellidosRow);
    fields.materno = makeTextField(QStringLiteral("Ape. Materno"), QStringLiteral("badge"),
                                   QStringLiteral("apellidoMaterno"), fields.apellidosRow);
    auto* row = new QHBoxLayout(fields.apellidosRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Top-aligned, so a message under one surname does not push the other one down.
    row->addWidget(fields.paterno, 1, Qt::AlignTop);
    row->addWidget(fields.materno, 1, Qt::AlignTop);
    fields.fecha = new FechaNacimientoField(parent);
    fields.nombres->lineEdit()->setMaxLength(nameFieldMaxLength(nameRules::nombre.maxCharacters));
    fields.paterno->lineEdit()->setMaxLength(nameFieldMaxLength(nameRules::apellidoPaterno.maxCharacters));
    fields.materno->lineEdit()->setMaxLength(nameFieldMaxLength(nameRules::apellidoMaterno.maxCharacters));
    fields.telefono =
        makeTextField(telefonoLabel, QStringLiteral("phone"), QStringLiteral("telefono"), parent);
    fields.telefono->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The hint above only shapes on-screen keyboards; the validator is what filters typed and
    // pasted text.
    acceptDigitsOnly(fields.telefono->lineEdit());
    return fields;
}

void PerfilFields::addTo(QVBoxLayout* layout) const {
    layout->addWidget(nombres);
    layout->addSpacing(16);
    // Both surnames go in as one row, so they must not be added to the layout separately.
    layout->addWidget(apellidosRow);
    layout->addSpacing(16);
    layout->addWidget(fecha);
    layout->addSpacing(16);
    layout->addWidget(telefono);
}

// Checks all three names without stopping at the first bad one, so their messages appear together,
// and clears the message of a name that is now right.
bool PerfilFields::validateNames() {
    bool valid = true;
    const std::pair<FormField*, NameRule> names[] = {{nombres, nameRules::nombre},
                                                     {paterno, nameRules::apellidoPaterno},
                                                     {materno, nameRules::apellidoMaterno}};
    for (const auto& [field, rule] : names) {
        QLineEdit* edit = field->lineEdit();
        // The maternal surname may stay empty, though checkName still applies to it. For the other
        // two, "Requerido" takes precedence over the problem checkName reports.
        const bool missing = field != materno && edit->text().isEmpty();
        const NameCheck check = checkName(edit->text(), rule);
        // The screens store what the field holds: it holds the tidied name from here on.
        if (check.text != edit->text())
            edit->setText(check.text);
        const QString error = missing ? QStringLiteral("Requerido") : check.problem;
        field->setError(error);
        valid = valid && error.isEmpty();
    }
    return valid;
}

} // namespace tavoru
