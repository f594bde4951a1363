#include "RestorePointRotation.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace tavoru {

namespace {

struct ReasonName {
    RestorePointReason reason;
    QLatin1String slug;
};

constexpr std::array<ReasonName, 5> kReasons{{
    {RestorePointReason::CloudDownload, QLatin1String("descarga-nube")},
    {RestorePointReason::ClearDatabases, QLatin1String("borrado-local")},
    {RestorePointReason::DemoRemoval, QLatin1String("demo-removida")},
    {RestorePointReason::BackupRestore, QLatin1String("restauracion")},
    {RestorePointReason::SyncConflict, QLatin1String("conflicto-nube")},
}};

const QString kMomentFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz");

QLatin1String slugOf(RestorePointReason reason) {
    for (const ReasonName& name : kReasons) {
        if (name.reason == reason)
            return name.slug;
    }
    return kReasons.front().slug;
}

struct Candidate {
    QString fileName;
    QDateTime created;
};

// Newest first: the later moment, then the name that sorts later.
bool newerFirst(const Candidate& a, const Candidate& b) {
    if (a.created != b.created)
        return a.created > b.created;
    return a.fileName > b.fileName;
}

} // namespace

QString restorePointFileName(const QDateTime& created, RestorePointReason reason) {
    return QStringLiteral("punto-") + created.toLocalTime().toString(kMomentFormat) + QLatin1Char('_') +
           slugOf(reason) + QStringLiteral(".json");
}

std::optional<RestorePointName> parseRestorePointFileName(const QString& fileName) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^punto-(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}-\d{3})_([a-z-]+)\.json$)"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // Strict parsing: "2026-02-30" or "25-00-00" are not moments.
    const QDateTime created = QDateTime::fromString(match.captured(1), kMomentFormat);
    if (!created.isValid() || created.toString(kMomentFormat) != match.captured(1))
        return std::nullopt;
    const QString slug = match.captured(2);
    for (const ReasonName& name : kReasons) {
        if (slug == name.slug)
            return RestorePointName{created, name.reason};
    }
    return std::nullopt;
}

QString restorePointReasonLabel(RestorePointReason reason) {
    switch (reason) {
    case RestorePointReason::CloudDownload:
        return QStringLiteral("Antes de descargar desde la nube");
    case RestorePointReason::ClearDatabases:
        return QStringLiteral("Antes de borrar las bases de datos locales");
    case RestorePointReason::DemoRemoval:
        return QStringLiteral("Antes de remover la escuela demo");
    case RestorePointReason::BackupRestore:
        return QStringLiteral("Antes de restaurar un respaldo");
    case RestorePointReason::SyncConflict:
        return QStringLiteral("Antes de tomar cambios más recientes de la otra computadora");
    }
    return {};
}

QStringList restorePointsToDelete(const QStringList& fileNames, const QString& justWritten, int keep) {
    std::vector<Candidate> points;
    for (const QString& fileName : fileNames) {
        if (const auto parsed = parseRestorePointFileName(fileName))
            points.push_back({fileName, parsed->created});
    }
    std::sort(points.begin(), points.end(), newerFirst);
    // The point just written counts first, whatever its moment says.
    const auto written = std::find_if(points.begin(), points.end(),
                                      [&](const Candidate& point) { return point.fileName == justWritten; });
    if (written != points.end())
        std::rotate(points.begin(), written, written + 1);

    const std::size_t kept = std::size_t(std::max(keep, 1));
    QStringList toDelete;
    for (std::size_t i = kept; i < points.size(); ++i)
        toDelete.append(points[i].fileName);
    return toDelete;
}

} // namespace tavoru
