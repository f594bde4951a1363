#include "SyncTexts.h"

#include "CountText.h"

#include <QStringList>

#include <array>

namespace tavoru {

namespace {

struct TableNoun {
    const char* table;
    const char* singular;
    const char* plural;
};

// In the order a teacher reads the register.
constexpr std::array<TableNoun, 9> kNouns{{
    {"centros_trabajo", "escuela", "escuelas"},
    {"grupos", "grupo", "grupos"},
    {"alumnos", "alumno", "alumnos"},
    {"asistencias", "asistencia", "asistencias"},
    {"rasgos_evaluacion", "rasgo", "rasgos"},
    {"evidencias", "evidencia", "evidencias"},
    {"calificaciones", "calificación", "calificaciones"},
    {"observaciones_trimestre", "observación", "observaciones"},
    {"calendarios_escolares", "calendario", "calendarios"},
}};

QString joined(const QStringList& parts) {
    if (parts.size() <= 1)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + parts.last();
}

QStringList countParts(const QHash<QString, qsizetype>& countsByTable) {
    QStringList parts;
    for (const TableNoun& noun : kNouns) {
        const qsizetype count = countsByTable.value(QString::fromLatin1(noun.table), 0);
        if (count > 0)
            parts.append(countText(count, QString::fromUtf8(noun.singular), QString::fromUtf8(noun.plural)));
    }
    return parts;
}

} // namespace

QString countsByTableText(const QHash<QString, qsizetype>& countsByTable) {
    return countParts(countsByTable).join(QStringLiteral(", "));
}

std::optional<QString> pendingChangesText(qint64 count) {
    if (count <= 0)
        return std::nullopt;
    return countText(count, QStringLiteral("cambio"), QStringLiteral("cambios")) +
           QStringLiteral(" por subir");
}

std::optional<QString> conflictSentence(const QHash<QString, qsizetype>& conflictsByTable) {
    const QStringList parts = countParts(conflictsByTable);
    qsizetype total = 0;
    for (const qsizetype count : conflictsByTable)
        total += qMax(qsizetype(0), count);
    if (parts.isEmpty())
        return std::nullopt;
    return QStringLiteral(
               "Se conservó el cambio más reciente de %1 %2 en las dos computadoras; la otra versión "
               "quedó en un punto de restauración.")
        .arg(joined(parts), total == 1 ? QStringLiteral("editado") : QStringLiteral("editados"));
}

QString restoreRemovalsQuestion(qint64 count) {
    return QStringLiteral("¿Quitar también de la nube %1 que no %2 en el respaldo?")
        .arg(count == 1 ? QStringLiteral("el registro") : QStringLiteral("los %1 registros").arg(count),
             count == 1 ? QStringLiteral("está") : QStringLiteral("están"));
}

QString restoreRemovalsStayText() {
    return QStringLiteral("Si eliges «Cancelar», seguirán en la nube y volverán a esta computadora en la "
                          "próxima sincronización; el respaldo se restaura igual.");
}

} // namespace tavoru
