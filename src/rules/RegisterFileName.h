#pragma once

#include "RegisterOptions.h"

#include <QString>

#include <functional>
#include <optional>

namespace tavoru {

// The longest name before the extension (and a " (n)" added for a name already taken): in UTF-16 units,
// and in UTF-8 bytes, which is what file systems count (255 at most on most of them).
inline constexpr qsizetype kMaxRegisterBaseNameLength = 150;
inline constexpr qsizetype kMaxRegisterBaseNameBytes = 200;

// "Registro_" + the group's name with \ / : * ? " < > | and control characters replaced by "_" + "_T" +
// trimester + "." + extension. A long group name is cut, between two characters, so the part before the
// extension stays within kMaxRegisterBaseNameLength units and kMaxRegisterBaseNameBytes bytes.
QString registerFileName(const QString& grupoNombre, int trimestre, ExportFormat formato);

// The parents' report of a group, under the same rules: "Reporte_padres_" + the group's name (+ "_" +
// the student's name for one student's report) + "_T" + trimester + ".pdf".
QString parentsReportFileName(const QString& grupoNombre, int trimestre,
                              const std::optional<QString>& alumnoNombre = std::nullopt);

// The chosen folder when given and not empty; otherwise the downloads folder, or the application
// documents folder when there is no downloads folder.
QString registerFolder(const std::optional<QString>& carpetaDestino, const QString& downloadsFolder,
                       const QString& documentsFolder);

// The first path in folder that `exists` says is free: "name.ext", then "name (1).ext",
// "name (2).ext", … so an existing file is never overwritten. None when even the counter's last try
// is taken, rather than looping for ever.
std::optional<QString> firstFreePath(const QString& folder, const QString& fileName,
                                     const std::function<bool(const QString&)>& exists);

// How many numbered names are tried after the plain one.
inline constexpr int kMaxFileNameCounter = 9999;

} // namespace tavoru
