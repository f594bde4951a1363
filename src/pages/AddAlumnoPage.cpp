#include "AddAlumnoPage.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "FormField.h"
#include "Uuid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tavoru {

namespace {

constexpr int kEdadMin = 10;
constexpr int kEdadMax = 20;

QString edadText(int edad) {
    return QString::number(edad) + QStringLiteral(" años");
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
    , m_genero(FormField::comboBox(QStringLiteral("Género *"), QStringLiteral("people")))
    , m_edad(FormField::comboBox(QStringLiteral("Edad (Opcional)"), QStringLiteral("cake")))
    , m_observaciones(
          FormField::multiLine(QStringLiteral("Observaciones (Opcional)"), QStringLiteral("notes"), 2)) {
    setObjectName(QStringLiteral("addAlumnoPage"));
    addField(m_matricula, QStringLiteral("matricula"));
    addField(m_nombres, QStringLiteral("nombres"));
    addField(m_apellidoPaterno, QStringLiteral("apellidoPaterno"));
    addField(m_apellidoMaterno, QStringLiteral("apellidoMaterno"));
    addField(m_genero, QStringLiteral("genero"));
    addField(m_edad, QStringLiteral("edad"));
    addField(m_observaciones, QStringLiteral("observaciones"));
    setCapitalization(m_matricula->lineEdit(), Capitalization::Characters);
    setCapitalization(m_nombres->lineEdit(), Capitalization::Words);
    setCapitalization(m_apellidoPaterno->lineEdit(), Capitalization::Words);
    setCapitalization(m_apellidoMaterno->lineEdit(), Capitalization::Words);
    setCapitalization(m_observaciones->plainText(), Capitalization::Sentences);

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
        setInitialText(m_observaciones, m_alumno->observaciones().value_or(QString()));
    }
    connect(saveButton(), &QPushButton::clicked, this, [this] { _saveData(); });
}

void AddAlumnoPage::_saveData() {
    const std::optional<QString> nombres = enteredText(m_nombres);
    const std::optional<QString> paterno = enteredText(m_apellidoPaterno);
    const std::optional<QVariant> genero = chosen(m_genero->combo());

    m_nombres->setError(isBlank(nombres) ? QStringLiteral("El nombre es obligatorio") : QString());
    m_apellidoPaterno->setError(isBlank(paterno) ? QStringLiteral("El apellido paterno es obligatorio")
                                                 : QString());
    m_genero->setError(genero ? QString() : QStringLiteral("Selecciona un género"));
    if (isBlank(nombres) || isBlank(paterno) || !genero)
        return;

    const std::optional<QVariant> edad = chosen(m_edad->combo());
    // The form has no CURP field: an edit keeps the one the student already has (from a download),
    // which the register prints.
    const Alumno alumno(
        m_alumno ? m_alumno->id() : newUuid(), m_grupoId, trimmedOrNone(enteredText(m_matricula)),
        paterno->trimmed(), trimmedOrNone(enteredText(m_apellidoMaterno)), nombres->trimmed(),
        genero->toString(), edad ? std::optional<int>(edad->toInt()) : std::nullopt,
        trimmedOrNone(enteredText(m_observaciones)), m_alumno ? m_alumno->curp() : std::nullopt, false);
    auto& holder = scope().get<AlumnoProvider>();
    const bool editing = m_alumno.has_value();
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
