/*
 * Seeds schools, groups and students and then works the administration screen through its real
 * widgets. Seeded records go in through the providers of the scope, and their ids later serve to
 * find the matching rows, cards and stored JSON. A typical test seeds, opens the page, selects a
 * school and perhaps a group, fills in a form and saves it, then compares the screen with the
 * store. The widget lookups search below the shared page pointer, so a page must be open before
 * they are used.
 */
#pragma once

#include "AlumnoProvider.h"
#include "CentroTrabajoProvider.h"
#include "CentrosTrabajoPage.h"
#include "FormField.h"
#include "GrupoProvider.h"
#include "GuiFixture.h"
#include "KeyValueStore.h"
#include "Uuid.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tavoru::test {

// The administration screen on a fresh store, with helpers to seed records through the holders
// and to drive the screen like the teacher.
class EscuelasFixture : public GuiFixture {
protected:
    // Set when a screen is opened and not deleted here, because the screen is handed to the
    // navigator.
    CentrosTrabajoPage* page = nullptr;

    void openPage(QSize size = QSize(1100, 850)) {
        harness->shell->resize(size);
        page = new CentrosTrabajoPage(scope());
        harness->navigator().push(page);
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }

    // Leaving out the key stores a school with no key at all, whereas passing QString() stores one
    // that is present but empty; the screen shows the two differently.
    CentroTrabajo seedCentro(const QString& nombre, std::optional<QString> clave = std::nullopt) {
        const CentroTrabajo centro(newUuid(), nombre, std::move(clave), std::nullopt, std::nullopt,
                                   std::nullopt);
        scope().get<CentroTrabajoProvider>().addCentro(centro);
        return centro;
    }
    Grupo seedGrupo(const CentroTrabajo& centro, const QString& grado, const QString& letra,
                    const QString& ciclo = QStringLiteral("2025-2026")) {
        const Grupo grupo(newUuid(), centro.id(), grado, letra, ciclo);
        scope().get<GrupoProvider>().addGrupo(grupo);
        return grupo;
    }
    // The enrolment number, age and remarks are the same for every seeded student, so tests must
    // tell students apart by id or by name.
    Alumno seedAlumno(const Grupo& grupo, const QString& paterno, const QString& nombres,
                      const QString& genero = QStringLiteral("Masculino"),
                      std::optional<QString> curp = std::nullopt) {
        const Alumno alumno(newUuid(), grupo.id(), QStringLiteral("M-01"), paterno, std::nullopt, nombres,
                            genero, 13, QStringLiteral("Participa"), std::move(curp));
        scope().get<AlumnoProvider>().addAlumno(alumno);
        return alumno;
    }

    // The visible widget of that name whose `property` equals `value`.
    template <typename T = QWidget>
    T* visibleWith(const QString& objectName, const char* property, const QString& value) {
        // isVisible() also requires every parent to be shown, so a match on a panel that is hidden
        // is passed over. The property is compared as text.
        for (T* widget : page->findChildren<T*>(objectName)) {
            if (widget->isVisible() && widget->property(property).toString() == value)
                return widget;
        }
        return nullptr;
    }
    // Whether a widget of that name and property is shown, or will be as soon as the event loop
    // runs (built into a shown panel and not explicitly hidden).
    bool shownOrPending(const QString& objectName, const char* property, const QString& value) {
        for (QWidget* widget : page->findChildren<QWidget*>(objectName)) {
            if (widget->property(property).toString() != value)
                continue;
            bool pending = true;
            // A new child counts as hidden until its parent's layout shows it, but without the
            // explicit mark; hide() sets both. So a card just added to a shown panel stays
            // pending, while one inside a panel closed with hide() does not. The walk stops below
            // the page.
            for (QWidget* up = widget; up && up != page; up = up->parentWidget())
                pending = pending && !(up->isHidden() && up->testAttribute(Qt::WA_WState_ExplicitShowHide));
            if (pending)
                return true;
        }
        return false;
    }
    QWidget* centroRow(const CentroTrabajo& centro) {
        return visibleWith(QStringLiteral("centroRow"), "centroId", centro.id());
    }
    QWidget* grupoCard(const Grupo& grupo) {
        return visibleWith(QStringLiteral("grupoCard"), "grupoId", grupo.id());
    }
    QWidget* alumnoCard(const Alumno& alumno) {
        return visibleWith(QStringLiteral("alumnoCard"), "alumnoId", alumno.id());
    }

    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        // The point is near the left edge at half height, (8, 30) for a card 60 px high, instead
        // of the centre that QTest would use by default.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    }
    void clickNamed(QWidget* root, const QString& objectName) {
        auto* button = findVisible<QAbstractButton>(root, objectName);
        ASSERT_NE(button, nullptr) << objectName.toStdString();
        // click() runs the connected slots before it returns and does nothing on a disabled
        // button.
        button->click();
    }

    void selectCentro(const CentroTrabajo& centro) {
        ASSERT_TRUE(waitUntil([&] { return centroRow(centro) != nullptr; }));
        click(centroRow(centro));
        // The panel may already be visible from an earlier selection, so this does not prove that
        // the new school's groups have been read. Wait for a group's card before using it.
        ASSERT_TRUE(
            waitUntil([&] { return findVisible(page, QStringLiteral("escuelaDetallePage")) != nullptr; }));
    }
    void openGrupo(const CentroTrabajo& centro, const Grupo& grupo) {
        selectCentro(centro);
        ASSERT_TRUE(waitUntil([&] { return grupoCard(grupo) != nullptr; }));
        click(grupoCard(grupo));
        ASSERT_TRUE(
            waitUntil([&] { return findVisible(page, QStringLiteral("grupoDetallePage")) != nullptr; }));
    }

    // The form dialog that a click opened.
    static QDialog* waitForForm() {
        QDialog* dialog = nullptr;
        // The assignment inside the condition keeps the dialog found by the last try. If none
        // appears in time the result is null, which callers have to check.
        waitUntil([&] { return (dialog = openFormDialog()) != nullptr; });
        return dialog;
    }
    static void setText(QDialog* form, const QString& key, const QString& text) {
        auto* edit = form->findChild<QLineEdit*>(key);
        ASSERT_NE(edit, nullptr) << key.toStdString();
        // Replaces the whole text and does not send textEdited, which typing does. Use typeText
        // where the reaction to typing matters.
        edit->setText(text);
    }
    static void typeText(QDialog* form, const QString& key, const QString& text) {
        auto* edit = form->findChild<QLineEdit*>(key);
        ASSERT_NE(edit, nullptr) << key.toStdString();
        edit->setFocus();
        // Key by key, accented letters included, as a keyboard delivers them.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    static void choose(QDialog* form, const QString& key, const QString& option) {
        auto* combo = form->findChild<QComboBox*>(key);
        ASSERT_NE(combo, nullptr) << key.toStdString();
        // findText matches the full text and gives -1 when the option is missing. The check stops
        // that, since setting index -1 would clear the choice without a word.
        const int index = combo->findText(option);
        ASSERT_GE(index, 0) << option.toStdString();
        combo->setCurrentIndex(index);
    }
    static QString errorOf(QDialog* form, const QString& key) {
        auto* field = form->findChild<FormField*>(key + QStringLiteral("Field"));
        // For "clave" the field looked up is "claveField". The marker text keeps a missing field
        // from passing for one without an error.
        return field ? field->error() : QStringLiteral("<no field>");
    }
    static void save(QDialog* form) {
        auto* button = form->findChild<QPushButton*>(QStringLiteral("guardarButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Stored documents, as the next start or a cloud upload would read them.
    QJsonArray stored(const QString& key) {
        const std::optional<QByteArray> text = store().documentText(key);
        // A missing document and text that is not a JSON array both come out as an empty array.
        return text ? QJsonDocument::fromJson(*text).array() : QJsonArray();
    }
    QJsonObject storedRecord(const QString& key, const QString& id) {
        for (const QJsonValue& value : stored(key)) {
            if (value.toObject().value(QStringLiteral("id")).toString() == id)
                return value.toObject();
        }
        return {};
    }
    bool storedDeleted(const QString& key, const QString& id) {
        // False both for a record without the mark and for an id that is not stored, since the
        // lookup then gives an empty object.
        return storedRecord(key, id).value(QStringLiteral("isDeleted")).toBool();
    }
    // Covers the store's documents as one list, so two calls can be compared to show that nothing
    // was written in between.
    QList<std::pair<QString, StoreValue>> everything() { return store().documentEntries(); }
};

} // namespace tavoru::test
