/*
 * Edits one student's note for one trimester and saves it through the notes' holder. A change of
 * the text runs `_refresh`, which works out the counter, its colour, the reason and the button's
 * state by comparing the text with the limit and with `m_stored`, the last text known to be saved.
 * `_save` repeats those checks before writing, and a successful save moves `m_stored` forward. A
 * draft can outlive its editor: what `text`, `cursorPosition` and `editorHasFocus` return is what
 * `restoreDraft` takes.
 */
#include "ObservacionEditor.h"

#include "AppScope.h"
#include "DashboardCard.h"
#include "ObservacionProvider.h"
#include "ObservacionTrimestre.h"
#include "RecordForm.h"
#include "SnackBar.h"
#include "Widgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavoru {

namespace {

const QColor kMuted(0x757575);
const QColor kError(0xC62828);

} // namespace

ObservacionEditor::ObservacionEditor(AppScope& scope, QString grupoId, QString alumnoId, int trimestre,
                                     QString stored, QWidget* parent)
    : QFrame(parent)
    , m_scope(scope)
    , m_grupoId(std::move(grupoId))
    , m_alumnoId(std::move(alumnoId))
    , m_trimestre(trimestre)
    , m_stored(std::move(stored))
    , m_edit(new QPlainTextEdit(this))
    , m_counter(new QLabel(this))
    , m_reason(makeCardText(QStringLiteral("La observación no puede pasar de %1 caracteres; acórtala para "
                                           "guardarla.")
                                .arg(ObservacionTrimestre::kMaxTexto),
                            12, 600, kError, 0, this))
    , m_save(makeButton(QStringLiteral("Guardar observación"), StyleRole::Primary, QStringLiteral("save"),
                        this)) {
    setObjectName(QStringLiteral("observacionEditor"));
    setProperty("trimestre", trimestre);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_edit->setObjectName(QStringLiteral("observacionEdit"));
    m_edit->setPlaceholderText(QStringLiteral("Escribe una observación sobre el alumno en este trimestre…"));
    m_edit->setPlainText(m_stored);
    // Tab moves on to the next control instead of typing a tab, so the keyboard can leave the
    // note.
    m_edit->setTabChangesFocus(true);
    m_edit->setFixedHeight(96);
    setCapitalization(m_edit, Capitalization::Sentences);
    column->addWidget(m_edit);
    m_reason->setObjectName(QStringLiteral("observacionMotivo"));
    m_reason->setWordWrap(true);
    column->addWidget(m_reason);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_counter->setObjectName(QStringLiteral("observacionContador"));
    actions->addWidget(m_counter, 1);
    m_save->setObjectName(QStringLiteral("guardarObservacionButton"));
    actions->addWidget(m_save);
    column->addLayout(actions);
    // Connected after the stored text is set, so filling the editor does not run `_refresh`; the
    // call that ends the constructor sets the first state.
    connect(m_edit, &QPlainTextEdit::textChanged, this, &ObservacionEditor::_refresh);
    connect(m_save, &QPushButton::clicked, this, &ObservacionEditor::_save);
    _refresh();
}

QString ObservacionEditor::text() const {
    return m_edit->toPlainText();
}

// Blanks around the note do not count as a change: with "Lee bien" stored, typing "Lee bien "
// leaves the editor clean and the button off.
bool ObservacionEditor::isDirty() const {
    return text().trimmed() != m_stored.trimmed();
}

// Setting the text puts the cursor back at the start, so the cursor must come after it. It also
// emits `textChanged`, which brings the counter and button up to date with the draft.
void ObservacionEditor::restoreDraft(const QString& draft, int cursorPosition, bool focused) {
    m_edit->setPlainText(draft);
    QTextCursor cursor = m_edit->textCursor();
    // Position and size both count UTF-16 units. A position past the end stops there: 40 in a
    // draft of 12 becomes 12.
    cursor.setPosition(std::clamp(cursorPosition, 0, int(draft.size())));
    m_edit->setTextCursor(cursor);
    if (focused)
        m_edit->setFocus();
}

int ObservacionEditor::cursorPosition() const {
    return m_edit->textCursor().position();
}

bool ObservacionEditor::editorHasFocus() const {
    return m_edit->hasFocus();
}

void ObservacionEditor::_refresh() {
    // Counted as the note is saved: trimmed, one per character, as the holder and the cloud count.
    const qsizetype characters = ObservacionTrimestre::caracteres(text().trimmed());
    // A note of exactly `kMaxTexto` characters still fits.
    const bool tooLong = characters > ObservacionTrimestre::kMaxTexto;
    m_counter->setText(QStringLiteral("%1/%2").arg(characters).arg(ObservacionTrimestre::kMaxTexto));
    m_counter->setStyleSheet(QStringLiteral("background: transparent; font-size: 12px; font-weight: 600; "
                                            "color: %1;")
                                 .arg((tooLong ? kError : kMuted).name()));
    m_counter->setProperty("excedido", tooLong);
    m_reason->setVisible(tooLong);
    m_save->setEnabled(isDirty() && !tooLong);
}

void ObservacionEditor::_save() {
    const QString texto = text();
    if (ObservacionTrimestre::caracteres(texto.trimmed()) > ObservacionTrimestre::kMaxTexto || !isDirty())
        return;
    QPointer<ObservacionEditor> self(this);
    // Keeps a refusal apart from a failure: the holder's answer lands here, while a false
    // `runReported` returns with no further message from this method.
    bool saved = false;
    // Saving notifies the holder, and the record is read again: this editor may be gone after it.
    if (!runReported(m_scope, QStringLiteral("No se pudo guardar la observación."), [&] {
            saved = m_scope.get<ObservacionProvider>().saveTexto(m_grupoId, m_alumnoId, m_trimestre, texto);
        }))
        return;
    if (!saved) {
        m_scope.snackBar().showMessage(
            QStringLiteral("La observación no se guardó: no puede pasar de %1 caracteres.")
                .arg(ObservacionTrimestre::kMaxTexto),
            SnackKind::Error);
        return;
    }
    if (self) {
        // The trimmed text becomes the new baseline, so `isDirty` turns false and `_refresh`
        // disables the button.
        m_stored = texto.trimmed();
        _refresh();
    }
    m_scope.snackBar().showMessage(QStringLiteral("Observación guardada"), SnackKind::Success);
}

} // namespace tavoru
