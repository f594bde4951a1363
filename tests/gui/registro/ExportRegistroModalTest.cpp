// The quarterly-register dialog driven like the teacher: the section and format rules, the period and
// folder pickers, and writing the file into a folder of the test's own.
#include "ExportRegistroModal.h"
#include "AlumnoProvider.h"
#include "CentroTrabajoProvider.h"
#include "ExportDialogRules.h"
#include "GrupoProvider.h"
#include "GuiFixture.h"
#include "RegisterFileName.h"
#include "Uuid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

const QString kOnlyStudents = QStringLiteral("Solo disponible exportando puros alumnos");
// The start of the failure message; the cause is appended to it, so tests wait for this prefix
// before comparing the whole text.
const QString kFailed = QStringLiteral("Error al generar el registro trimestral.");

// A test opens the dialog with open(), works its widgets through the helpers by object name,
// queues answers for the pickers and waits with closed() for the export to end. The results are
// then read from the snack bar and from files in `out`.
class ExportRegistroTest : public GuiFixture {
protected:
    // Every test gets a new fixture object and with it an empty folder, removed with its contents
    // at the end. A numbered name such as " (1)" can therefore come only from an earlier export in
    // the same test.
    QTemporaryDir out;
    CentroTrabajo centro{newUuid(),
                         QStringLiteral("Telesecundaria Benito Juárez"),
                         QStringLiteral("21ETV0001A"),
                         std::nullopt,
                         std::nullopt,
                         std::nullopt};
    // Uses centro.id(), so it has to stay declared after `centro`: members are initialised in the
    // order of their declaration.
    Grupo grupo{newUuid(), centro.id(), QStringLiteral("Primer grado"), QStringLiteral("A"),
                QStringLiteral("2025-2026")};
    // Guarded, so it turns null if the dialog is destroyed and closed() can keep polling it.
    QPointer<ExportRegistroModal> modal;

    // Saves the school first, then its group, then two students, each record carrying the id of
    // the one before. The last argument of both students is empty, so neither has a CURP.
    void SetUp() override {
        scope().get<CentroTrabajoProvider>().addCentro(centro);
        scope().get<GrupoProvider>().addGrupo(grupo);
        scope().get<GrupoProvider>().loadGrupos(centro.id());
        for (const auto& [paterno, nombres] : {std::pair{QStringLiteral("Zúñiga"), QStringLiteral("Ana")},
                                               std::pair{QStringLiteral("García"), QStringLiteral("Luis")}}) {
            scope().get<AlumnoProvider>().addAlumno(
                Alumno(newUuid(), grupo.id(), QStringLiteral("M-01"), paterno, std::nullopt, nombres,
                       QStringLiteral("Femenino"), 12, std::nullopt, std::nullopt));
        }
    }

    // `today` falls after the built-in calendar's first trimester unless a test says otherwise.
    void open(QDate today = QDate(2026, 1, 20)) {
        // The 1 is the trimester, the same number that written() puts into the expected file name.
        // The assertion leaves this helper, not the test that called it.
        modal = ExportRegistroModal::openSheet(scope(), grupo.id(), grupo.nombreGenerado(), 1,
                                               harness->shell.get(), today);
        ASSERT_TRUE(waitUntil([&] { return modal && modal->isVisible(); }));
    }
    // All section cards share one object name, so the right one is told apart by its "section"
    // property. An unknown section gives null, which toggle() and the tests do not check for.
    QCheckBox* check(const QString& section) {
        for (QWidget* card : modal->findChildren<QWidget*>(QStringLiteral("seccionCard"))) {
            if (card->property("section").toString() == section)
                return card->findChild<QCheckBox*>(QStringLiteral("seccionCheck"));
        }
        return nullptr;
    }
    void toggle(const QString& section) {
        // A check box reacts to clicks on its mark or its label, while mouseClick aims at the
        // centre by default. The point near the left edge hits the mark however wide the box is
        // laid out.
        QTest::mouseClick(check(section), Qt::LeftButton, {}, QPoint(8, 8));
    }
    // These lookups also find hidden widgets, and a wrong name gives null. Tests that care whether
    // something is shown use findVisible instead.
    QRadioButton* radio(const QString& name) { return modal->findChild<QRadioButton*>(name); }
    QString text(const QString& name) { return modal->findChild<QLabel*>(name)->text(); }
    QPushButton* button(const QString& name) { return modal->findChild<QPushButton*>(name); }
    void click(const QString& name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // The answer is queued before the click that opens the picker. Clicking with nothing queued
    // stands for a cancelled picker.
    void chooseFolder(const QString& path) {
        dialogs().folderAnswers.push_back(path);
        click(QStringLiteral("cambiarCarpetaButton"));
    }
    // Grabs the dialog for a look when TAVORU_SHOT_DIR names a folder.
    // `settle` lets the relayout after the last click run first.
    void shot(const QString& name, bool settle = true) {
        const QString dir = qEnvironmentVariable("TAVORU_SHOT_DIR");
        if (dir.isEmpty() || !QDir().mkpath(dir))
            return;
        // Running events could also deliver the end of an export and close the dialog, so a
        // picture of the busy state passes false.
        if (settle)
            QCoreApplication::processEvents();
        if (modal)
            modal->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    bool closed() {
        return waitUntil([&] { return modal.isNull() || !modal->isVisible(); });
    }
    // Builds the name with the same function and trimester as the dialog, so it names the first
    // file of a format. A second export to the folder gets " (1)" before the extension and is not
    // found through this.
    QString written(ExportFormat formato) {
        return out.filePath(registerFileName(grupo.nombreGenerado(), 1, formato));
    }
    // The folder line once laid out (it is cut to the label's width).
    bool folderShows(const QString& expected) {
        return waitUntil([&] { return text(QStringLiteral("carpetaText")) == expected; });
    }
};

// Walks one dialog through the rules in sequence; each step starts from the ticks left by the one
// before, so the order of the toggles matters.
TEST_F(ExportRegistroTest, SectionAndFormatRulesThroughTheWidgets) {
    open();
    shot(QStringLiteral("default"));
    for (const QString& section : {QStringLiteral("alumnos"), QStringLiteral("asistencias"),
                                   QStringLiteral("evaluacion"), QStringLiteral("concentrado")})
        EXPECT_TRUE(check(section)->isChecked()) << section.toStdString();
    EXPECT_TRUE(radio(QStringLiteral("formatoExcel"))->isChecked());
    EXPECT_FALSE(radio(QStringLiteral("formatoWord"))->isEnabled());
    EXPECT_FALSE(radio(QStringLiteral("formatoPdf"))->isEnabled());
    EXPECT_EQ(text(QStringLiteral("formatoWordNota")), kOnlyStudents);
    EXPECT_EQ(text(QStringLiteral("formatoPdfNota")), kOnlyStudents);
    EXPECT_TRUE(findVisible<QComboBox>(modal, QStringLiteral("nivelDetalle")));

    // Only the students: Word and PDF become available with their own notes.
    toggle(QStringLiteral("asistencias"));
    toggle(QStringLiteral("evaluacion"));
    // The detail level follows the evaluation: it is gone here although the concentrate is still
    // ticked, and it returns below while attendance stays unticked.
    EXPECT_FALSE(findVisible<QComboBox>(modal, QStringLiteral("nivelDetalle")));
    EXPECT_FALSE(radio(QStringLiteral("formatoWord"))->isEnabled()) << "the concentrate is still ticked";
    toggle(QStringLiteral("concentrado"));
    ASSERT_TRUE(radio(QStringLiteral("formatoWord"))->isEnabled());
    EXPECT_TRUE(radio(QStringLiteral("formatoPdf"))->isEnabled());
    EXPECT_EQ(text(QStringLiteral("formatoWordNota")), QStringLiteral("Orientación horizontal automática"));
    EXPECT_EQ(text(QStringLiteral("formatoPdfNota")), QStringLiteral("Orientación horizontal para imprimir"));
    QTest::mouseClick(radio(QStringLiteral("formatoWord")), Qt::LeftButton);
    EXPECT_TRUE(radio(QStringLiteral("formatoWord"))->isChecked());
    EXPECT_FALSE(radio(QStringLiteral("formatoExcel"))->isChecked());
    shot(QStringLiteral("solo-alumnos-word"));

    // Ticking the concentrate goes back to Excel and ticks the evaluation.
    toggle(QStringLiteral("concentrado"));
    // The link goes one way: ticking the concentrate ticks the evaluation, but unticking the
    // evaluation above left the concentrate ticked.
    EXPECT_TRUE(check(QStringLiteral("evaluacion"))->isChecked());
    EXPECT_TRUE(radio(QStringLiteral("formatoExcel"))->isChecked());
    EXPECT_FALSE(radio(QStringLiteral("formatoWord"))->isChecked());
    EXPECT_FALSE(radio(QStringLiteral("formatoWord"))->isEnabled());

    auto* nivel = findVisible<QComboBox>(modal, QStringLiteral("nivelDetalle"));
    ASSERT_TRUE(nivel);
    EXPECT_EQ(nivel->currentText(), QStringLiteral("Detallado (por actividad)"));
    // Goes through the middle entry to the last one, so the box has to keep a choice made after
    // another choice.
    nivel->setCurrentIndex(1);
    nivel->setCurrentIndex(2);
    EXPECT_EQ(nivel->currentText(), QStringLiteral("Compacto (solo promedio)"));

    // Unticking every section disables the save button; ticking one enables it again.
    EXPECT_TRUE(button(QStringLiteral("guardarReporteButton"))->isEnabled());
    // Attendance has been unticked since the start of the test, so these three toggles clear the
    // last ticks.
    for (const QString& section :
         {QStringLiteral("alumnos"), QStringLiteral("evaluacion"), QStringLiteral("concentrado")})
        toggle(section);
    EXPECT_FALSE(button(QStringLiteral("guardarReporteButton"))->isEnabled());
    toggle(QStringLiteral("alumnos"));
    EXPECT_TRUE(button(QStringLiteral("guardarReporteButton"))->isEnabled());
}

TEST_F(ExportRegistroTest, PickersAnsweredAndCancelled) {
    open();
    // The expected range comes from the same rule with no calendar given, for the same day that
    // open() uses. The literal below pins its dates and the format, without leading zeros.
    const TrimesterRange trimestre = defaultPeriod(std::nullopt, 1, QDate(2026, 1, 20)).range;
    EXPECT_EQ(text(QStringLiteral("periodoText")), QStringLiteral("28/8/2025 al 30/11/2025"));
    EXPECT_TRUE(folderShows(QStringLiteral("Carpeta de Descargas (Predeterminada)")));

    click(QStringLiteral("cambiarPeriodoButton")); // cancelled
    // A cancelled request is recorded too, so the range and limits offered to the teacher can be
    // checked even though nothing was chosen.
    ASSERT_EQ(dialogs().dateRangeRequests.size(), 1u);
    EXPECT_EQ(dialogs().dateRangeRequests[0].initial, std::optional(trimestre));
    EXPECT_EQ(dialogs().dateRangeRequests[0].first, QDate(2020, 1, 1));
    EXPECT_EQ(dialogs().dateRangeRequests[0].last, QDate(2100, 1, 1));
    // Cancelling leaves the period as it was.
    EXPECT_EQ(text(QStringLiteral("periodoText")), periodText(trimestre));
    dialogs().dateRangeAnswers.push_back(std::pair(QDate(2026, 3, 2), QDate(2026, 4, 10)));
    click(QStringLiteral("cambiarPeriodoButton"));
    EXPECT_EQ(text(QStringLiteral("periodoText")), QStringLiteral("2/3/2026 al 10/4/2026"));

    click(QStringLiteral("cambiarCarpetaButton")); // cancelled
    EXPECT_TRUE(folderShows(QStringLiteral("Carpeta de Descargas (Predeterminada)")));
    chooseFolder(out.path());
    EXPECT_TRUE(folderShows(out.path()));
    // One request was cancelled and one answered; both count.
    EXPECT_EQ(dialogs().folderRequests.size(), 2);

    // A folder that cannot take the file is refused and the chosen one kept.
    chooseFolder(out.filePath(QStringLiteral("no-existe")));
    // The folder "no-existe" is never created, so choosing it must be refused. Only the prefix is
    // compared, because the cause follows it.
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Error al seleccionar carpeta: ")))
        << snack().toStdString();
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    EXPECT_TRUE(folderShows(out.path()));
    EXPECT_EQ(dialogs().folderRequests.last(), out.path()) << "the picker starts at the chosen folder";
}

TEST_F(ExportRegistroTest, ATrimesterUnderWayEndsTodayAndSaysSo) {
    // 15 October lies between 28 August and 30 November, so the period keeps its start and its end
    // is cut to that day.
    open(QDate(2025, 10, 15));
    EXPECT_EQ(text(QStringLiteral("periodoText")), QStringLiteral("28/8/2025 al 15/10/2025"));
    EXPECT_TRUE(findVisible<QLabel>(modal, QStringLiteral("periodoNota")));
    EXPECT_EQ(text(QStringLiteral("periodoNota")),
              QStringLiteral("El periodo termina hoy: el trimestre aún no concluye."));
    shot(QStringLiteral("periodo-hasta-hoy"));
    // A period the teacher picks is theirs: the note goes.
    dialogs().dateRangeAnswers.push_back(std::pair(QDate(2025, 9, 1), QDate(2025, 9, 30)));
    click(QStringLiteral("cambiarPeriodoButton"));
    EXPECT_EQ(text(QStringLiteral("periodoText")), QStringLiteral("1/9/2025 al 30/9/2025"));
    // findVisible is needed here: text() would still read a label that is merely hidden.
    EXPECT_FALSE(findVisible<QLabel>(modal, QStringLiteral("periodoNota")));
    click(QStringLiteral("cancelarButton"));
    // The first dialog has to be gone before open() points `modal` at the next one.
    ASSERT_TRUE(closed());

    open(); // the trimester has ended: all of it, without the note
    EXPECT_EQ(text(QStringLiteral("periodoText")), QStringLiteral("28/8/2025 al 30/11/2025"));
    EXPECT_FALSE(findVisible<QLabel>(modal, QStringLiteral("periodoNota")));
}

TEST_F(ExportRegistroTest, CurpIsWrittenOnlyWhenTicked) {
    // Adds the one student with a CURP, so finding that text in a workbook can only come from the
    // column under test.
    scope().get<AlumnoProvider>().addAlumno(Alumno(newUuid(), grupo.id(), QStringLiteral("M-02"),
                                                   QStringLiteral("Álvarez"), std::nullopt,
                                                   QStringLiteral("Eva"), QStringLiteral("Femenino"), 12,
                                                   std::nullopt, QStringLiteral("AAEE130101MPLLVVA4")));
    // Runs a whole export of the students list alone, with or without the CURP. Its assertions
    // leave the lambda, not the test.
    const auto exportStudents = [&](bool incluirCurp) {
        open();
        auto* curp = findVisible<QCheckBox>(modal, QStringLiteral("incluirCurpCheck"));
        ASSERT_NE(curp, nullptr);
        EXPECT_EQ(curp->text(), QStringLiteral("Incluir CURP"));
        EXPECT_FALSE(curp->isChecked()) << "off by default";
        if (incluirCurp)
            QTest::mouseClick(curp, Qt::LeftButton, {}, QPoint(8, curp->height() / 2));
        EXPECT_EQ(curp->isChecked(), incluirCurp);
        // All sections start ticked, so three toggles leave the students alone.
        for (const QString& section :
             {QStringLiteral("asistencias"), QStringLiteral("evaluacion"), QStringLiteral("concentrado")})
            toggle(section);
        chooseFolder(out.path());
        click(QStringLiteral("guardarReporteButton"));
        ASSERT_TRUE(closed());
    };
    // The order decides the names: the first export gets the plain name and the second, finding it
    // taken, gets " (1)".
    exportStudents(false);
    exportStudents(true);
    // Runs the reader script on the workbook and returns what it prints. The output is read after
    // the process has ended, within a limit of 60 seconds.
    const auto studentsList = [&](const QString& file) {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TAVORU_READ_XLSX), out.filePath(file)});
        EXPECT_TRUE(reader.waitForFinished(60000));
        return QString::fromUtf8(reader.readAllStandardOutput());
    };
    // Cuts the five characters of ".xlsx", so that " (1)" can be put before the extension.
    const QString base = registerFileName(grupo.nombreGenerado(), 1, ExportFormat::excel).chopped(5);
    EXPECT_FALSE(studentsList(base + QStringLiteral(".xlsx")).contains(QStringLiteral("AAEE130101MPLLVVA4")));
    EXPECT_TRUE(
        studentsList(base + QStringLiteral(" (1).xlsx")).contains(QStringLiteral("AAEE130101MPLLVVA4")));
}

TEST_F(ExportRegistroTest, WritesTheWorkbookAndNamesTheFolder) {
    open();
    chooseFolder(out.path());
    click(QStringLiteral("guardarReporteButton"));
    // The file is written off the GUI thread: until its end is delivered, the dialog shows it is busy.
    EXPECT_EQ(button(QStringLiteral("guardarReporteButton"))->text(), QStringLiteral("Generando..."));
    // These checks must not run the event loop: the end of the export would be delivered and the
    // dialog would no longer be busy.
    EXPECT_FALSE(button(QStringLiteral("guardarReporteButton"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("cancelarButton"))->isEnabled());
    EXPECT_FALSE(modal->findChild<QWidget*>(QStringLiteral("generandoSpinner"))->isHidden());
    shot(QStringLiteral("generando"), false);

    ASSERT_TRUE(closed());
    const QString file = written(ExportFormat::excel);
    // On failure the folder's listing is printed, which shows whether the file is absent or has
    // another name.
    EXPECT_TRUE(QFile::exists(file)) << QDir(out.path()).entryList().join(u',').toStdString();
    EXPECT_EQ(snack(), QStringLiteral("Registro generado con éxito en: ") + out.path());
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Success);

    // The message offers the folder in the file manager: exactly the folder the register went to.
    QAbstractButton* abrir = snackAction();
    ASSERT_NE(abrir, nullptr);
    EXPECT_EQ(abrir->text(), QStringLiteral("Abrir carpeta"));
    QTest::mouseClick(abrir, Qt::LeftButton);
    EXPECT_EQ(dialogs().openedFolders, QStringList{out.path()});
    // Using the action also takes the message away.
    EXPECT_EQ(snack(), QString());
}

// Each format gets a dialog of its own, so the second starts again with every section ticked and
// the toggles mean the same in both rounds.
TEST_F(ExportRegistroTest, StudentsListAloneAsWordOrPdf) {
    for (const auto& [radioName, formato] : {std::pair{QStringLiteral("formatoWord"), ExportFormat::word},
                                             std::pair{QStringLiteral("formatoPdf"), ExportFormat::pdf}}) {
        open();
        for (const QString& section :
             {QStringLiteral("asistencias"), QStringLiteral("evaluacion"), QStringLiteral("concentrado")})
            toggle(section);
        // Comes after the toggles because Word and PDF stay disabled while any other section is
        // ticked.
        QTest::mouseClick(radio(radioName), Qt::LeftButton);
        chooseFolder(out.path());
        click(QStringLiteral("guardarReporteButton"));
        ASSERT_TRUE(closed()) << radioName.toStdString();
        EXPECT_TRUE(QFile::exists(written(formato))) << radioName.toStdString();
        EXPECT_EQ(snack(), QStringLiteral("Registro generado con éxito en: ") + out.path());
    }
}

TEST_F(ExportRegistroTest, DeletedSchoolExportsEscuelaPorDefinir) {
    // The group stays and still carries the deleted school's id, so the export has to cope with a
    // school that cannot be found.
    scope().get<CentroTrabajoProvider>().deleteCentro(centro.id());
    open();
    chooseFolder(out.path());
    click(QStringLiteral("guardarReporteButton"));
    ASSERT_TRUE(closed());
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TAVORU_READ_XLSX), written(ExportFormat::excel)});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QString workbook = QString::fromUtf8(reader.readAllStandardOutput());
    // The exit code tells a reader that failed from a workbook that lacks the text.
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_TRUE(workbook.contains(QStringLiteral("ESCUELA POR DEFINIR")));
    // The deleted school's key must not turn up in the workbook either.
    EXPECT_FALSE(workbook.contains(QStringLiteral("21ETV0001A")));
}

TEST_F(ExportRegistroTest, UnwritableFolderKeepsTheDialogOpen) {
    open();
    const QString folder = out.filePath(QStringLiteral("registros"));
    // The folder has to exist when it is chosen, because the dialog refuses one that cannot take
    // the file. It is removed afterwards.
    ASSERT_TRUE(QDir().mkpath(folder));
    chooseFolder(folder);
    // Changes one choice from its default, so the end of the test can tell kept choices from a
    // reset dialog.
    toggle(QStringLiteral("asistencias"));
    // The folder is replaced by a file after it was chosen: nothing can be written there.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file now holds the folder's name, so the folder cannot be created again. Closing the
    // file leaves it on disk.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    click(QStringLiteral("guardarReporteButton"));
    ASSERT_TRUE(waitUntil([&] { return snack().startsWith(kFailed); }));
    EXPECT_EQ(snack(), kFailed + QStringLiteral(" No se pudo crear la carpeta %1 para guardar el registro.")
                                     .arg(QDir::toNativeSeparators(folder)))
        << "the cause follows, in Spanish";
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    ASSERT_TRUE(modal && modal->isVisible());
    // Waited for separately, since the button may come back a little after the message appears.
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("guardarReporteButton"))->isEnabled(); }));
    EXPECT_EQ(button(QStringLiteral("guardarReporteButton"))->text(), QStringLiteral("Guardar Reporte"));
    EXPECT_TRUE(button(QStringLiteral("cancelarButton"))->isEnabled());
    EXPECT_FALSE(check(QStringLiteral("asistencias"))->isChecked()) << "the choices are kept";
    EXPECT_TRUE(check(QStringLiteral("evaluacion"))->isChecked());
}

} // namespace

TEST_F(ExportRegistroTest, AWheelOverAnUnfocusedDropDownScrollsInsteadOfChangingIt) {
    open();
    auto* combo = findVisible<QComboBox>(modal, QStringLiteral("formatoNombreAsistencias"));
    ASSERT_TRUE(combo);
    const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
    // An angle of -120 is one notch down, which would normally move a drop-down to its next entry.
    // Nothing has clicked the box, so it does not have the focus.
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the text and the event's accepted flag can be checked on the
    // next lines without waiting.
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentText(), QStringLiteral("MAYÚSCULAS"));
    // Left unaccepted, a real wheel event goes on to the scrolling column around the drop-down.
    EXPECT_FALSE(wheel.isAccepted());
}
