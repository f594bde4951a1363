#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavoru {

class AppScope;

// The teacher's note of one trimester: the text, a live counter against the longest note that can be
// saved, the reason when it cannot be, and "Guardar". Saving goes through the notes' holder; a
// refused or failed save leaves the typed text in place.
class ObservacionEditor : public QFrame {
    Q_OBJECT
public:
    ObservacionEditor(AppScope& scope, QString grupoId, QString alumnoId, int trimestre, QString stored,
                      QWidget* parent = nullptr);

    QString text() const;
    // Typed and not saved yet.
    bool isDirty() const;
    // Puts back a text typed before the record was read again, with the cursor where it was.
    void restoreDraft(const QString& draft, int cursorPosition, bool focused);
    int cursorPosition() const;
    bool editorHasFocus() const;

private:
    void _refresh();
    void _save();

    AppScope& m_scope;
    const QString m_grupoId;
    const QString m_alumnoId;
    const int m_trimestre;
    QString m_stored;
    QPlainTextEdit* m_edit;
    QLabel* m_counter;
    QLabel* m_reason;
    QPushButton* m_save;
};

} // namespace tavoru
