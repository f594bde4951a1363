#include "AppPaths.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>

namespace tavoru {

QString dataDir() {
    QString dir = qEnvironmentVariable("TAVORU_DATA_DIR");
    if (dir.isEmpty()) {
        dir =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tavoru");
    }
    dir = QDir(dir).absolutePath();
    // Once per folder and run: files an earlier version left readable by others are closed too.
    static QSet<QString> secured;
    if (!secured.contains(dir) && makePrivateDir(dir)) {
        restrictTreeToOwner(dir);
        secured.insert(dir);
    }
    return dir;
}

QString storeFilePath() {
    return dataDir() + QStringLiteral("/tavoru.sqlite");
}

} // namespace tavoru
