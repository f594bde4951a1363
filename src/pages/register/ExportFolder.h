#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tavoru {

class AppScope;

// The folder an export is written to, asked through the dialog service starting at `initial`. A
// folder that cannot be written to is refused at once with a red message, rather than when the file
// is written. None when the teacher cancels or the folder is refused.
std::optional<QString> chooseExportFolder(AppScope& scope, QWidget* parent, const QString& initial);

} // namespace tavoru
