#include "FieldGrades.h"

#include <numeric>

namespace tavoru {

GradeIndex indexFirstGrades(const QList<Calificacion>& calificaciones) {
    GradeIndex index;
    for (const Calificacion& calificacion : calificaciones) {
        QHash<QString, double>& students = index[calificacion.evidenciaId()];
        if (!students.contains(calificacion.alumnoId()))
            students.insert(calificacion.alumnoId(), calificacion.valor());
    }
    return index;
}

std::optional<double> gradeOf(const GradeIndex& grades, const QString& evidenciaId, const QString& alumnoId) {
    const auto evidencia = grades.constFind(evidenciaId);
    if (evidencia == grades.constEnd())
        return std::nullopt;
    const auto grade = evidencia->constFind(alumnoId);
    if (grade == evidencia->constEnd())
        return std::nullopt;
    return *grade;
}

QStringList camposEnOrden(const QList<RasgoEvaluacion>& rasgos) {
    QStringList campos;
    for (const RasgoEvaluacion& rasgo : rasgos) {
        if (!campos.contains(rasgo.campoFormativo()))
            campos.append(rasgo.campoFormativo());
    }
    return campos;
}

QList<FieldTrait> fieldTraits(const QString& campo, const QList<RasgoEvaluacion>& rasgos,
                              const QList<Evidencia>& evidencias) {
    QList<FieldTrait> traits;
    for (const RasgoEvaluacion& rasgo : rasgos) {
        if (rasgo.campoFormativo() != campo)
            continue;
        FieldTrait trait{rasgo, {}};
        for (const Evidencia& evidencia : evidencias) {
            if (evidencia.rasgoId() == rasgo.id())
                trait.evidencias.append(evidencia);
        }
        traits.append(trait);
    }
    return traits;
}

double weightedContribution(const WeightedPart& part) {
    return part.promedio ? *part.promedio * part.porcentaje / 100.0 : 0.0;
}

double weightedFieldFinal(const QList<WeightedPart>& parts) {
    double sum = 0.0;
    double weights = 0.0;
    for (const WeightedPart& part : parts) {
        sum += weightedContribution(part);
        weights += part.porcentaje / 100.0;
    }
    return weights == 0.0 ? 0.0 : sum / weights;
}

FieldSheetStudent fieldSheetStudent(const QList<FieldTrait>& traits, const GradeIndex& grades,
                                    const QString& alumnoId) {
    FieldSheetStudent student;
    QList<WeightedPart> parts;
    for (const FieldTrait& trait : traits) {
        TraitGrades result;
        QList<double> found;
        for (const Evidencia& evidencia : trait.evidencias) {
            const std::optional<double> grade = gradeOf(grades, evidencia.id(), alumnoId);
            result.grades.append(grade);
            if (grade)
                found.append(*grade);
        }
        if (!found.isEmpty())
            result.promedio = meanOrZero(found);
        const WeightedPart part{result.promedio, trait.rasgo.porcentaje()};
        result.calificacion = weightedContribution(part);
        parts.append(part);
        student.traits.append(result);
    }
    student.final = weightedFieldFinal(parts);
    return student;
}

QList<FieldSheetData> computeFieldSheets(const QList<Alumno>& alumnos, const QList<RasgoEvaluacion>& rasgos,
                                         const QList<Evidencia>& evidencias,
                                         const QList<Calificacion>& calificaciones) {
    const GradeIndex grades = indexFirstGrades(calificaciones);
    QList<FieldSheetData> fields;
    for (const QString& campo : camposEnOrden(rasgos)) {
        FieldSheetData field{campo, fieldTraits(campo, rasgos, evidencias), {}, 0.0};
        QList<double> finals;
        for (const Alumno& alumno : alumnos) {
            field.students.append(fieldSheetStudent(field.traits, grades, alumno.id()));
            finals.append(field.students.last().final);
        }
        field.promedioGrupal = meanOrZero(finals);
        fields.append(field);
    }
    return fields;
}

double promedioGeneralGrupal(const QList<FieldSheetData>& fields) {
    QList<double> averages;
    for (const FieldSheetData& field : fields)
        averages.append(field.promedioGrupal);
    return meanOrZero(averages);
}

double meanOrZero(const QList<double>& values) {
    if (values.isEmpty())
        return 0.0;
    return std::accumulate(values.cbegin(), values.cend(), 0.0) / values.size();
}

double meanOfPresent(const QList<std::optional<double>>& values) {
    QList<double> present;
    for (const std::optional<double>& value : values) {
        if (value)
            present.append(*value);
    }
    return meanOrZero(present);
}

} // namespace tavoru
