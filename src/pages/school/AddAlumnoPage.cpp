/*
 * Builds the student form and turns its contents into an Alumno that is added or updated. Whether
 * a student was passed in decides the title, the starting values, the id that is saved and the
 * provider call. While a CURP is typed, a valid one fills in gender and age; saving checks the
 * fields again, shows their errors, and reaches the provider only when names, gender and CURP are
 * acceptable. Optional fields travel as empty text in the form and as absent values in the record.
 */
#include "AddAlumnoPage.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "Curp.h"
#include "FormField.h"
#include "NameText.h"
#include "Uuid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tavoru {

namespace {

// Both ends are offered, so the list runs from 10 to 20 with eleven ages. An age outside it can
// still be added, from the stored student or from a CURP.
constexpr int kEdadMin = 10;
constexpr int kEdadMax = 20;

QString edadText(int edad) {
    return QString::number(edad) + QStringLiteral(" años");
}

// Chooses the option holding `value`, adding it when the list has none.
void choose(QComboBox* combo, const QString& text, const QVariant& value) {
    // findData() gives -1 for a value the list lacks, and the appended item then sits at count() -
    // 1. With ages 10 to 20 listed, 21 becomes one more option at the end and is selected.
    int index = combo->findData(value);
    if (index < 0) {
        combo->addItem(text, value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

} // namespace

AddAlumnoPage::AddAlumnoPage(AppScope& scope, QString grupoId, std::optional<Alumno> alumno, QWidget* parent)
    : RecordForm(scope, alumno ? QStringLiteral("Editar Alumno") : QStringLiteral("Agregar Alumno"), parent)
    , m_grupoId(std::move(grupoId))
    , m_alumno(std::move(alumno))
    , m_matricula(FormField::text(QStringLiteral("Matrícula (Opcional)"), QStringLiteral("badge")))
    , m_nombres(FormField::text(QStringLiteral("Nombre(s) *"), QStringLiteral("person")))
    , m_apellidoPaterno(
          FormField::text(QStringLiteral("Apellido Paterno *"), QStringLiteral("person_outline")))
    , m_apellidoMaterno(
          FormField::text(QStringLiteral("Apellido Materno (Opcional)"), QStringLiteral("person_outline")))
    , m_curp(FormField::text(QStringLiteral("CURP (Opcional)"), QStringLiteral("fingerprint"),
                             QStringLiteral("18 caracteres, por ejemplo PEGA120515MQRRRNA4")))
    , m_genero(FormField::comboBox(QStringLiteral("Género *"), QStringLiteral("people")))
    , m_edad(FormField::comboBox(QStringLiteral("Edad (Opcional)"), QStringLiteral("cake")))
    , m_observaciones(
          FormField::multiLine(QStringLiteral("Observaciones (Opcional)"), QStringLiteral("notes"), 2)) {
    setObjectName(QStringLiteral("addAlumnoPage"));
    addField(m_matricula, QStringLiteral("matricula"));
    addField(m_nombres, QStringLiteral("nombres"));
    addField(m_apellidoPaterno, QStringLiteral("apellidoPaterno"));
    addField(m_apellidoMaterno, QStringLiteral("apellidoMaterno"));
    addField(m_curp, QStringLiteral("curp"));
    addField(m_genero, QStringLiteral("genero"));
    addField(m_edad, QStringLiteral("edad"));
    addField(m_observaciones, QStringLiteral("observaciones"));
    setCapitalization(m_matricula->lineEdit(), Capitalization::Characters);
    setCapitalization(m_curp->lineEdit(), Capitalization::Characters);
    // A CURP has 18 characters; the wider limit lets a paste with extra spaces in whole, so the
    // check sees all of it and not a cut piece.
    m_curp->lineEdit()->setMaxLength(40);
    limitName(m_matricula, nameRules::matricula.maxCharacters);
    limitName(m_nombres, nameRules::nombre.maxCharacters);
    limitName(m_apellidoPaterno, nameRules::apellidoPaterno.maxCharacters);
    limitName(m_apellidoMaterno, nameRules::apellidoMaterno.maxCharacters);
    setCapitalization(m_nombres->lineEdit(), Capitalization::Words);
    setCapitalization(m_apellidoPaterno->lineEdit(), Capitalization::Words);
    setCapitalization(m_apellidoMaterno->lineEdit(), Capitalization::Words);
    setCapitalization(m_observaciones->plainText(), Capitalization::Sentences);

    // Each option pairs the shown text with the plain number, such as "12 años" with 12. Saving
    // reads the number back with toInt(), so the wording can change without touching stored ages.
    QList<std::pair<QString, QVariant>> edades;
    for (int edad = kEdadMin; edad <= kEdadMax; ++edad)
        edades.append({edadText(edad), edad});
    // A stored gender or age that the options do not hold (from a cloud download) stays chosen.
    std::optional<std::pair<QString, QVariant>> edad;
    if (m_alumno && m_alumno->edad())
        edad = std::pair<QString, QVariant>(edadText(*m_alumno->edad()), *m_alumno->edad());
    setOptions(m_edad->combo(), edades, edad);
    setOptions(m_genero->combo(), QStringList{QStringLiteral("Femenino"), QStringLiteral("Masculino")},
               m_alumno ? std::optional(m_alumno->genero()) : std::nullopt);

    if (m_alumno) {
        setInitialText(m_matricula, m_alumno->matricula().value_or(QString()));
        setInitialText(m_nombres, m_alumno->nombres());
        setInitialText(m_apellidoPaterno, m_alumno->apellidoPaterno());
        setInitialText(m_apellidoMaterno, m_alumno->apellidoMaterno().value_or(QString()));
        setInitialText(m_curp, m_alumno->curp().value_or(QString()));
        setInitialText(m_observaciones, m_alumno->observaciones().value_or(QString()));
    }
    // textEdited is emitted for the user's edits and not for setText(), so a stored CURP put in by
    // program does not start the fill.
    connect(m_curp->lineEdit(), &QLineEdit::textEdited, this, [this] { _fillFromCurp(); });
    connect(saveButton(), &QPushButton::clicked, this, [this] { _saveData(); });
}

// Runs on each edit, so most calls see a half-typed CURP; those return without showing an error,
// which is left to saving. A gender or age already chosen stays, whether the teacher picked it or
// an earlier fill did.
void AddAlumnoPage::_fillFromCurp() {
    const CurpCheck check = checkCurp(m_curp->lineEdit()->text());
    if (!check.ok())
        return;
    // The text is valid now, so an error left by an earlier save attempt no longer applies.
    m_curp->setError(QString());
    if (!chosen(m_genero->combo()) && !check.info->genero.isEmpty())
        choose(m_genero->combo(), check.info->genero, check.info->genero);
    // The age is counted on the day schoolYearAgeDay() derives from today's date, not on today
    // itself. When no age results, the field stays as it was.
    const std::optional<int> edad = ageOn(check.info->birthDate, schoolYearAgeDay(QDate::currentDate()));
    if (!chosen(m_edad->combo()) && edad)
        choose(m_edad->combo(), edadText(*edad), *edad);
}

void AddAlumnoPage::_saveData() {
    // Everything is checked before anything returns, so one press of the button shows the problems
    // of all fields together.
    const NameCheck matricula = checkName(m_matricula->lineEdit()->text(), nameRules::matricula);
    const NameCheck nombres = checkName(m_nombres->lineEdit()->text(), nameRules::nombre);
    const NameCheck paterno = checkName(m_apellidoPaterno->lineEdit()->text(), nameRules::apellidoPaterno);
    const NameCheck materno = checkName(m_apellidoMaterno->lineEdit()->text(), nameRules::apellidoMaterno);
    const std::optional<QVariant> genero = chosen(m_genero->combo());

    // setError() is called for good fields too, with an empty text, which clears the message of an
    // earlier attempt.
    m_matricula->setError(matricula.problem);
    m_nombres->setError(nombres.text.isEmpty() ? QStringLiteral("El nombre es obligatorio")
                                               : nombres.problem);
    m_apellidoPaterno->setError(paterno.text.isEmpty() ? QStringLiteral("El apellido paterno es obligatorio")
                                                       : paterno.problem);
    m_apellidoMaterno->setError(materno.problem);
    m_genero->setError(genero ? QString() : QStringLiteral("Selecciona un género"));
    // The two required names are tested for emptiness beside ok(); the enrolment number and the
    // second surname depend on ok() alone.
    const bool namesOk = matricula.ok() && !nombres.text.isEmpty() && nombres.ok() &&
                         !paterno.text.isEmpty() && paterno.ok() && materno.ok();
    // An empty CURP is allowed; a typed one must be a real one, since the register prints it. One
    // that came with the student and was left untouched is kept as it is.
    const std::optional<QString> curpText = noneIfEmpty(tidiedText(m_curp));
    // Two absent values compare equal, so this also holds when the student had no CURP and the
    // field is still empty; none is saved then.
    const bool curpKept = m_alumno && curpText == m_alumno->curp();
    // A check exists only for a CURP that is present and differs from the stored one. Below, a
    // missing check therefore means empty or untouched, and neither blocks the save.
    const std::optional<CurpCheck> curp =
        curpText && !curpKept ? std::optional(checkCurp(*curpText)) : std::nullopt;
    m_curp->setError(curp && !curp->ok() ? curp->problem : QString());
    if (!namesOk || !genero || (curp && !curp->ok()))
        return;

    const std::optional<QVariant> edad = chosen(m_edad->combo());
    // An edited student keeps its id, so the update meets the same record, while a new one gets a
    // fresh UUID. The group comes from the page, not from the stored student. A checked CURP is
    // saved as the check returned it, an untouched one as it was stored, and an emptied one as
    // none.
    const Alumno alumno(
        m_alumno ? m_alumno->id() : newUuid(), m_grupoId, noneIfEmpty(matricula.text), paterno.text,
        noneIfEmpty(materno.text), nombres.text, genero->toString(),
        edad ? std::optional<int>(edad->toInt()) : std::nullopt, trimmedOrNone(enteredText(m_observaciones)),
        curp ? std::optional<QString>(curp->info->curp) : (curpKept ? curpText : std::nullopt), false);
    auto& holder = scope().get<AlumnoProvider>();
    const bool editing = m_alumno.has_value();
    // A false result ends the method here, so the success message below is reached only when the
    // provider call went through.
    if (!runReported(scope(), QStringLiteral("No se pudo guardar el alumno"), [&] {
            if (editing)
                holder.updateAlumno(alumno);
            else
                holder.addAlumno(alumno);
        }))
        return;
    finishSaved(editing ? QStringLiteral("Alumno actualizado")
                        : QStringLiteral("Alumno matriculado correctamente"));
}

} // namespace tavoru
