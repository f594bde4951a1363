#pragma once

#include <QString>

namespace tavoru {

// The per-user data folder: $TAVORU_DATA_DIR when set, else Qt's generic data location plus
// "tavoru" (~/.local/share/tavoru; %LOCALAPPDATA%\tavoru on Windows). Created when missing; it and
// everything in it are made readable by the user alone.
QString dataDir();

// The key-value store file inside the data folder.
QString storeFilePath();

} // namespace tavoru
