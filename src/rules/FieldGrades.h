#pragma once

#include "Alumno.h"
#include "Calificacion.h"
#include "Evidencia.h"
#include "RasgoEvaluacion.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavoru {

// The first grade of each (evidence, student) in list order: later duplicates never count.
using GradeIndex = QHash<QString, QHash<QString, double>>; // evidenciaId -> alumnoId -> valor
GradeIndex indexFirstGrades(const QList<Calificacion>& calificaciones);
std::optional<double> gradeOf(const GradeIndex& grades, const QString& evidenciaId, const QString& alumnoId);

// The distinct campoFormativo texts of the traits, in order of first appearance.
QStringList camposEnOrden(const QList<RasgoEvaluacion>& rasgos);

// A trait of one field with its evidences in list order.
struct FieldTrait {
    RasgoEvaluacion rasgo;
    QList<Evidencia> evidencias;
};
// The traits whose campoFormativo is exactly `campo`, in list order.
QList<FieldTrait> fieldTraits(const QString& campo, const QList<RasgoEvaluacion>& rasgos,
                              const QList<Evidencia>& evidencias);

// One trait's share of the weighted final.
struct WeightedPart {
    std::optional<double> promedio; // none without grades
    int porcentaje = 0;
};
// m × percentage / 100 (0 without grades).
double weightedContribution(const WeightedPart& part);
// Σ contributions / Σ (percentage / 100): a trait without grades weighs in as 0, and percentages that do
// not add up to 100 are scaled back to 0–10. 0 when the percentages add up to 0.
double weightedFieldFinal(const QList<WeightedPart>& parts);

// What one student gets in one trait of a field sheet.
struct TraitGrades {
    QList<std::optional<double>> grades; // one per evidence of the trait, none where ungraded
    std::optional<double> promedio;      // mean of the grades found, whatever their value
    double calificacion = 0.0;           // weightedContribution, from the unrounded mean
};
struct FieldSheetStudent {
    QList<TraitGrades> traits;
    double final = 0.0;
};
FieldSheetStudent fieldSheetStudent(const QList<FieldTrait>& traits, const GradeIndex& grades,
                                    const QString& alumnoId);

// Everything one field sheet shows, and what the "POR CAMPOS" sheet reads from it.
struct FieldSheetData {
    QString campo;
    QList<FieldTrait> traits;
    QList<FieldSheetStudent> students; // in the given student order
    double promedioGrupal = 0.0; // mean of every student's final (ungraded ones as 0); 0 without students
};
// One entry per field of the traits, in order of first appearance, for students already in register order.
QList<FieldSheetData> computeFieldSheets(const QList<Alumno>& alumnos, const QList<RasgoEvaluacion>& rasgos,
                                         const QList<Evidencia>& evidencias,
                                         const QList<Calificacion>& calificaciones);
// "PROMEDIO GENERAL GRUPAL": the mean of the fields' unrounded group averages; 0 without fields.
double promedioGeneralGrupal(const QList<FieldSheetData>& fields);

// The plain mean; 0 for an empty list (a group without students, a register without fields).
double meanOrZero(const QList<double>& values);
// The mean of the finals that exist; 0 when none does.
double meanOfPresent(const QList<std::optional<double>>& values);

} // namespace tavoru
