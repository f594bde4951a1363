// The class list import of a group's students tab, driven like the teacher: the preview table, the
// corrections made in it, and what ends up stored.
#include "AlumnoImportService.h"
#include "AlumnoProvider.h"
#include "GrupoDetallePage.h"
#include "GuiFixture.h"
#include "Icons.h"
#include "ImportarAlumnosDialog.h"
#include "KeyValueStore.h"
#include "LocalAlumnoRepository.h"
#include "StoreWriteLock.h"
#include "Uuid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// The folder macro is glued to "/" by literal concatenation, so it must expand to a string
// literal. The name is read as Latin-1, which suits plain ASCII file names.
QString fixture(const char* name) {
    return QStringLiteral(TAVORU_IMPORT_FIXTURES "/") + QString::fromLatin1(name);
}

// Column numbers of the preview table. The tests also write 1, 2 and 3 directly for the paternal
// surname, maternal surname and given names, so moving a column means changing those literals too.
constexpr int kGenero = 4;
constexpr int kEstado = 7;

// Each test opens the import dialog through openImport(), acts on its widgets by object name and
// then compares the dialog's texts with stored(), which shows whether anything was really saved.
class ImportarAlumnosTest : public GuiFixture {
protected:
    ImportarAlumnosTest()
        : GuiFixture(kWindow, 200) {}
    // SetUp() hands this group to the page without saving it itself. Its id is the link between
    // the page and what stored() reads back.
    Grupo grupo{newUuid(), newUuid(), QStringLiteral("Primer grado"), QStringLiteral("A"),
                QStringLiteral("2025-2026")};
    GrupoDetallePage* page = nullptr;

    void SetUp() override {
        // The button is polled for after the push because it need not be there at once. A failed
        // assertion here makes the test body be skipped, so the tests can use the page without
        // checking it.
        page = new GrupoDetallePage(harness->scope(), grupo, [] {});
        harness->navigator().push(page);
        ASSERT_TRUE(
            waitUntil([&] { return findVisible(page, QStringLiteral("importarAlumnosButton")) != nullptr; }));
    }

    // Builds a repository over the store on every call, so the answer comes from what was saved
    // and not from lists held by the page or its providers.
    QList<Alumno> stored() { return LocalAlumnoRepository(store()).getAlumnos(grupo.id()); }

    // Clicks "Importar alumnos…" answering the file dialog with `path`; the dialog it opens.
    ImportarAlumnosDialog* openImport(const QString& path) {
        // The answer has to be queued before the click, since the click is what asks for a file.
        harness->dialogs->openFileAnswers.push_back(path);
        // The tab rebuilds its list whenever the students are read again.
        QPushButton* button = nullptr;
        // The button is looked up again on each poll, and the click goes to the one found last. A
        // pointer kept from before a rebuild could point to a deleted button.
        if (!waitUntil([&] {
                return (button = findVisible<QPushButton>(page, QStringLiteral("importarAlumnosButton")));
            }))
            return nullptr;
        button->click();
        ImportarAlumnosDialog* dialog = nullptr;
        // The result of the wait is ignored on purpose: after a timeout `dialog` is still null
        // from the last poll, and that null is what callers assert on.
        waitUntil([&] {
            return (dialog =
                        findVisible<ImportarAlumnosDialog>(page, QStringLiteral("importarAlumnosDialog")));
        });
        return dialog;
    }
    static QTableWidget* table(QWidget* dialog) {
        return dialog->findChild<QTableWidget*>(QStringLiteral("importarTabla"));
    }
    // The status texts from top to bottom, so index 0 belongs to table row 0. Every row needs an
    // item in the status column, because it is dereferenced unchecked.
    static QStringList statuses(QWidget* dialog) {
        QStringList texts;
        for (int row = 0; row < table(dialog)->rowCount(); ++row)
            texts.append(table(dialog)->item(row, kEstado)->text());
        return texts;
    }
    // A missing or hidden label gives an empty string, so a match with a non-empty text also
    // proves that the label is on screen.
    static QString text(QWidget* dialog, const QString& objectName) {
        auto* label = dialog->findChild<QLabel*>(objectName);
        return label && label->isVisible() ? label->text() : QString();
    }
    // Whether the status column is in view, wide enough to read, and every row as tall as the cell
    // needs to show its whole status, wrapped at the column's width.
    static bool statusesFit(QWidget* dialog) {
        QTableWidget* t = table(dialog);
        // The right edge of the column must lie inside the viewport: a column at 600 that is 300
        // wide needs a viewport of at least 900.
        if (t->columnWidth(kEstado) < 240 ||
            t->columnViewportPosition(kEstado) + t->columnWidth(kEstado) > t->viewport()->width())
            return false;
        // The delegate is asked for its height outside of painting, so the option is filled in by
        // hand. The wrap flag and the column's width in the rectangle are what make the hint count
        // wrapped lines.
        QStyleOptionViewItem option;
        option.initFrom(t->viewport());
        option.font = t->font();
        option.widget = t;
        option.features = QStyleOptionViewItem::WrapText;
        option.rect = QRect(0, 0, t->columnWidth(kEstado), t->verticalHeader()->defaultSectionSize());
        for (int row = 0; row < t->rowCount(); ++row) {
            // With the grid shown, a row 41 high leaves 40 for the text, so a hint of 41 fails.
            const QModelIndex cell = t->model()->index(row, kEstado);
            // The grid line takes one pixel of the row.
            if (t->rowHeight(row) - (t->showGrid() ? 1 : 0) <
                t->itemDelegate()->sizeHint(option, cell).height())
                return false;
        }
        return true;
    }
    static QPushButton* importButton(QWidget* dialog) {
        return dialog->findChild<QPushButton*>(QStringLiteral("importarButton"));
    }
    // Setting the index makes the combo box signal the change, as a choice by hand would. A text
    // that is not in the list gives index -1, which clears the choice. The assertion leaves this
    // helper, not the calling test.
    static void chooseGenero(QWidget* dialog, int row, const QString& genero) {
        auto* combo = qobject_cast<QComboBox*>(table(dialog)->cellWidget(row, kGenero));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(genero));
    }
    // Hidden and destroyed both count as closed. The guarded pointer turns null on destruction, so
    // polling it stays valid whichever happens first.
    bool closed(QPointer<ImportarAlumnosDialog> dialog) {
        return waitUntil([&] { return !dialog || !dialog->isVisible(); });
    }
};

// Follows one list from preview to store, then imports it again to check that students already in
// the group are recognised by their CURP and not stored twice.
TEST_F(ImportarAlumnosTest, AListIsImportedOnceAndShownInTheTab) {
    EXPECT_TRUE(materialIconFont().hasIcon(QStringLiteral("upload_file")));
    QPointer<ImportarAlumnosDialog> dialog = openImport(fixture("libreoffice_source.csv"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(harness->dialogs->openFileRequests.size(), 1);
    EXPECT_EQ(text(dialog, QStringLiteral("importarArchivo")), QStringLiteral("libreoffice_source.csv"));
    EXPECT_EQ(text(dialog, QStringLiteral("importarTotales")),
              QStringLiteral("2 alumnos se agregarán · 0 se omitirán"));
    // findChild also returns hidden widgets, so the sheet chooser exists here and is merely not
    // shown for a CSV file.
    EXPECT_FALSE(dialog->findChild<QComboBox*>(QStringLiteral("importarHoja"))->isVisible());
    EXPECT_EQ(statuses(dialog), (QStringList{QStringLiteral("Se agrega"), QStringLiteral("Se agrega")}));
    EXPECT_EQ(table(dialog)->item(1, 3)->text(), QStringLiteral("JOSÉ LUIS"));
    EXPECT_EQ(importButton(dialog)->text(), QStringLiteral("Importar 2 alumnos"));
    // The preview alone must not write anything; the students are saved by the click below.
    EXPECT_TRUE(stored().isEmpty());

    importButton(dialog)->click();
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(harness->snack(), QStringLiteral("Se agregaron 2 alumnos; se omitieron 0."));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Success);
    ASSERT_EQ(stored().size(), 2);
    // The tab reads the students again after the import, so its new heading is waited for.
    EXPECT_TRUE(waitUntil([&] { return showsText(page, QStringLiteral("Alumnos Matriculados (2)")); }));
    EXPECT_TRUE(showsText(page, QStringLiteral("PÉREZ LÓPEZ ANA MARÍA")));

    // The same list again: everyone is already in the group, nothing to import.
    dialog = openImport(fixture("libreoffice_source.csv"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(statuses(dialog), (QStringList{QStringLiteral("Se omite: Ya está en el grupo (misma CURP)."),
                                             QStringLiteral("Se omite: Ya está en el grupo (misma CURP).")}));
    EXPECT_EQ(importButton(dialog)->text(), QStringLiteral("Importar 0 alumnos"));
    EXPECT_FALSE(importButton(dialog)->isEnabled());
    dialog->findChild<QPushButton*>(QStringLiteral("cancelarButton"))->click();
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(stored().size(), 2);
}

// Starts from two incomplete rows and corrects them in the table, checking after each edit that
// statuses, totals and button follow.
TEST_F(ImportarAlumnosTest, GendersAndNamesAreCompletedInTheTableBeforeImporting) {
    const QString path = services->temp.dir() + QStringLiteral("/nombres.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The accented letters are UTF-8 bytes. The literals are split after some of them because a
    // hex escape swallows every hex digit that follows: without the break, the E of "EZ" would
    // become part of \x91.
    file.write("APELLIDO PATERNO,APELLIDO MATERNO,NOMBRE(S)\n"
               "N\xC3\x9A\xC3\x91"
               "EZ,PE\xC3\x91"
               "A,MAR\xC3\x8D"
               "A JOS\xC3\x89\n"
               "IB\xC3\x81\xC3\x91"
               "EZ,,\n");
    // Closing flushes the text to disk before the dialog reads it.
    file.close();
    QPointer<ImportarAlumnosDialog> dialog = openImport(path);
    ASSERT_NE(dialog, nullptr);
    const QString noGender =
        QStringLiteral("Se omite: Falta el sexo (H o M) y no hay una CURP válida de la que tomarlo.");
    // The file has neither a gender nor a CURP column, so both rows are left out. The second also
    // lacks a name, and its two reasons are joined in one status.
    EXPECT_EQ(
        statuses(dialog),
        (QStringList{noGender, QStringLiteral("Se omite: Falta el nombre. Falta el sexo (H o M) y no hay "
                                              "una CURP válida de la que tomarlo.")}));
    EXPECT_FALSE(importButton(dialog)->isEnabled());
    // The reasons are read in the rows themselves, wrapped whole, also after the dialog is narrowed.
    EXPECT_TRUE(waitUntil([&] { return statusesFit(dialog); }));
    // A narrower column wraps the text into more lines, so the row heights have to be worked out
    // again. That may take a few events, hence the second wait.
    dialog->resize(860, dialog->height());
    EXPECT_TRUE(waitUntil([&] { return statusesFit(dialog); }));

    // Capitals become "Tipo oración" when asked.
    dialog->findChild<QCheckBox*>(QStringLiteral("importarTipoOracion"))->setChecked(true);
    EXPECT_EQ(table(dialog)->item(0, 1)->text(), QStringLiteral("Núñez"));
    EXPECT_EQ(table(dialog)->item(0, 3)->text(), QStringLiteral("María José"));

    chooseGenero(dialog, 0, QStringLiteral("Femenino"));
    EXPECT_EQ(statuses(dialog)[0], QStringLiteral("Se agrega"));
    EXPECT_EQ(text(dialog, QStringLiteral("importarTotales")),
              QStringLiteral("1 alumno se agregará · 1 se omitirá"));
    EXPECT_EQ(importButton(dialog)->text(), QStringLiteral("Importar 1 alumno"));
    EXPECT_TRUE(importButton(dialog)->isEnabled());

    // The missing name typed in (tidied), then the gender: the second row joins.
    chooseGenero(dialog, 1, QStringLiteral("Masculino"));
    EXPECT_EQ(statuses(dialog)[1], QStringLiteral("Se omite: Falta el nombre."));
    table(dialog)->item(1, 3)->setText(QStringLiteral("  Ángel   Gabriel "));
    // The edit is tidied in the cell itself: outer spaces go and the three inner ones become one.
    EXPECT_EQ(table(dialog)->item(1, 3)->text(), QStringLiteral("Ángel Gabriel"));
    EXPECT_EQ(statuses(dialog)[1], QStringLiteral("Se agrega"));
    // A name edited into the first row's name repeats it.
    table(dialog)->item(1, 1)->setText(QStringLiteral("Núñez"));
    table(dialog)->item(1, 2)->setText(QStringLiteral("Peña"));
    table(dialog)->item(1, 3)->setText(QStringLiteral("maria jose"));
    // "maria jose" matches "María José", so case and accents do not count in the comparison. The
    // row number is the file's: the header is row 1, which makes table row 0 "fila 2".
    EXPECT_EQ(statuses(dialog)[1], QStringLiteral("Se omite: Repite la fila 2 (mismo nombre)."));
    table(dialog)->item(1, 1)->setText(QStringLiteral("Ibáñez"));
    table(dialog)->item(1, 2)->setText(QString());
    table(dialog)->item(1, 3)->setText(QStringLiteral("Ángel Gabriel"));
    EXPECT_EQ(importButton(dialog)->text(), QStringLiteral("Importar 2 alumnos"));

    importButton(dialog)->click();
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(harness->snack(), QStringLiteral("Se agregaron 2 alumnos; se omitieron 0."));
    QList<Alumno> alumnos = stored();
    ASSERT_EQ(alumnos.size(), 2);
    // Sorting fixes the order, so the indexes below do not depend on how the store returns the
    // students.
    AlumnoProvider::sortAlumnos(alumnos);
    EXPECT_EQ(alumnos[0].nombreCompleto(), QStringLiteral("Ibáñez Ángel Gabriel"));
    EXPECT_EQ(alumnos[0].genero(), QStringLiteral("Masculino"));
    // The surname cell emptied above is stored as no value, not as an empty string.
    EXPECT_EQ(alumnos[0].apellidoMaterno(), std::nullopt);
    EXPECT_EQ(alumnos[1].nombreCompleto(), QStringLiteral("Núñez Peña María José"));
    EXPECT_EQ(alumnos[1].genero(), QStringLiteral("Femenino"));
}

TEST_F(ImportarAlumnosTest, CancellingOrAnUnreadableFileStoresNothing) {
    // No file chosen: no dialog.
    harness->dialogs->openFileAnswers.push_back(std::nullopt);
    findVisible<QPushButton>(page, QStringLiteral("importarAlumnosButton"))->click();
    // An absence cannot be polled for, so pending events are run once to give a dialog the chance
    // to appear.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->findChild<ImportarAlumnosDialog*>(), nullptr);

    QPointer<ImportarAlumnosDialog> dialog = openImport(fixture("libreoffice_source.csv"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("cancelarButton"))->click();
    ASSERT_TRUE(closed(dialog));
    EXPECT_TRUE(stored().isEmpty());

    // A second provider over the same store lets the service work out the expected message, so the
    // dialog is compared with the service's own wording.
    AlumnoProvider other(store());
    for (const char* broken : {"broken.xlsx", "no_header.csv"}) {
        SCOPED_TRACE(broken);
        const QString why = AlumnoImportService(other).plan(fixture(broken), grupo.id()).preview.error;
        // text() gives an empty string for a hidden label, so an empty reason would match a
        // message that is not shown.
        ASSERT_FALSE(why.isEmpty());
        dialog = openImport(fixture(broken));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(text(dialog, QStringLiteral("importarMensaje")), why);
        EXPECT_FALSE(table(dialog)->isVisible());
        EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("importarTipoOracion"))->isVisible())
            << "nothing to correct is offered for a file that cannot be read";
        EXPECT_FALSE(importButton(dialog)->isEnabled());
        dialog->reject();
        ASSERT_TRUE(closed(dialog));
    }
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ImportarAlumnosTest, AFailedWriteKeepsTheDialogAndStoresNobody) {
    QPointer<ImportarAlumnosDialog> dialog = openImport(fixture("libreoffice_source.csv"));
    ASSERT_NE(dialog, nullptr);
    {
        // Holding the write lock makes the save fail. The inner scope releases it before the
        // second attempt.
        StoreWriteLock lock(services->temp.storePath());
        ASSERT_TRUE(lock.held());
        importButton(dialog)->click();
    }
    // Checked without waiting, so the failure has to be reported before click() returns.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(
        text(dialog, QStringLiteral("importarMensaje")),
        QStringLiteral("No se pudieron guardar los alumnos; no se agregó ninguno. Inténtalo de nuevo."));
    EXPECT_TRUE(stored().isEmpty());

    // Once the store writes again, the same dialog imports.
    importButton(dialog)->click();
    ASSERT_TRUE(closed(dialog));
    EXPECT_EQ(stored().size(), 2);
}

} // namespace
