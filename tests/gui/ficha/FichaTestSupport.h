#pragma once

#include "TrimestreTestSupport.h"

#include "StudentRecordPage.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace tavoru::test {

// A group with one graded, marked student and one without any record, and the student's record
// screen opened over it.
class FichaFixture : public TrimestreFixture {
protected:
    StudentRecordPage* record = nullptr;

    // The record on top of the navigator, once its content is built.
    StudentRecordPage* waitForRecord(const QString& alumnoId) {
        StudentRecordPage* shownRecord = nullptr;
        waitUntil([&] {
            shownRecord = qobject_cast<StudentRecordPage*>(harness->navigator().top());
            return shownRecord && shownRecord->alumnoId() == alumnoId &&
                   findVisible(shownRecord, QStringLiteral("fichaContent"));
        });
        return shownRecord;
    }
    void openRecord(const Alumno& alumno, QSize size = QSize(1100, 900)) {
        harness->shell->resize(size);
        StudentRecordPage::open(scope(), grupoId, grupoNombre, alumno.id());
        record = waitForRecord(alumno.id());
        ASSERT_NE(record, nullptr);
    }
    QWidget* trimestreCard(int trimestre) {
        for (QWidget* card : record->findChildren<QWidget*>(QStringLiteral("trimestreCard"))) {
            // A card of an earlier read may wait, hidden, for its deletion.
            if (card->isVisible() && card->property("trimestre").toInt() == trimestre)
                return card;
        }
        return nullptr;
    }
    // The values of the labels of that name under `root`, by their "dato" property.
    static QString dato(QWidget* root, const QString& objectName, const QString& which) {
        for (QLabel* label : root->findChildren<QLabel*>(objectName)) {
            if (label->isVisible() && label->property("dato").toString() == which)
                return label->text();
        }
        return QStringLiteral("<none>");
    }
    // The row of the month table that starts with `nombre`, as "cell | cell | …".
    QString cicloFila(const QString& nombre) {
        QWidget* table = findVisible(record, QStringLiteral("cicloTable"));
        const QStringList rows = table ? table->accessibleDescription().split(u'\n') : QStringList();
        for (const QString& row : rows) {
            if (row.startsWith(nombre + QStringLiteral(" | ")))
                return row;
        }
        return QStringLiteral("<none>");
    }
    // The evidences of a trimester card with the student's grades, as the list reads them out.
    static QString evidencias(QWidget* card) {
        QWidget* list = card ? findVisible(card, QStringLiteral("evidenciasList")) : nullptr;
        return list ? list->accessibleDescription() : QStringLiteral("<none>");
    }
    QPlainTextEdit* noteEdit(int trimestre) {
        QWidget* card = trimestreCard(trimestre);
        return card ? card->findChild<QPlainTextEdit*>(QStringLiteral("observacionEdit")) : nullptr;
    }
    QPushButton* noteSave(int trimestre) {
        QWidget* card = trimestreCard(trimestre);
        return card ? card->findChild<QPushButton*>(QStringLiteral("guardarObservacionButton")) : nullptr;
    }
    QString noteCounter(int trimestre) {
        QWidget* card = trimestreCard(trimestre);
        auto* label = card ? card->findChild<QLabel*>(QStringLiteral("observacionContador")) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
};

} // namespace tavoru::test
