#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace tavoru {

QString dataDir() {
    QString dir = qEnvironmentVariable("TAVORU_DATA_DIR");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tavoru");
    }
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString storeFilePath() { return dataDir() + QStringLiteral("/tavoru.sqlite"); }

} // namespace tavoru
