#pragma once

#include "StudentRecord.h"

#include <QFrame>
#include <QString>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavoru {

class AppScope;

// Blocks side by side while the row is at least `sideBySideMinWidth` wide, one under the other
// otherwise; side by side, each takes an equal share of the width.
class ResponsiveRow : public QWidget {
    Q_OBJECT
public:
    ResponsiveRow(int sideBySideMinWidth, int spacing, QWidget* parent = nullptr);

    // `fillHeight`: side by side, the block takes the row's full height instead of its own;
    // `stretch`: its share of the width.
    void addBlock(QWidget* block, bool fillHeight = false, int stretch = 1);
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_threshold;
    QBoxLayout* m_layout;
};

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

// The student's own data: name, enrolment number, CURP, gender, age and group.
QWidget* buildDatosAlumno(const Alumno& alumno, const QString& grupoNombre, const QColor& primary);

// "Asistencia del ciclo escolar": the year's figures, the monthly chart and the month-by-month table.
QWidget* buildAsistenciaCiclo(const StudentRecordData& record);

// The parts of a trimester's card that only show figures: the field averages chart, the general
// average with its band, the attendance and the evidences with the student's grades.
QWidget* buildTrimestreFiguras(const StudentTrimesterRecord& trimestre);

// A white card with a bold title, for the record's blocks.
QFrame* makeRecordCard(const QString& objectName, const QString& title, QWidget* parent = nullptr);

} // namespace tavoru
