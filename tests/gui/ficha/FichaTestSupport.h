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
    // A row of the month table as "cell | cell | …".
    QString cicloFila(const QString& fila) {
        QList<QLabel*> cells;
        for (QLabel* label : record->findChildren<QLabel*>(QStringLiteral("cicloCelda"))) {
            if (label->isVisible() && label->property("fila").toString() == fila)
                cells.append(label);
        }
        std::sort(cells.begin(), cells.end(), [](QLabel* a, QLabel* b) {
            return a->property("columna").toInt() < b->property("columna").toInt();
        });
        QStringList texts;
        for (QLabel* cell : cells)
            texts.append(cell->text());
        return texts.join(QStringLiteral(" | "));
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
