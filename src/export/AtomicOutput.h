#pragma once

#include "XlsxRegisterWriter.h"

#include <QString>

#include <functional>

class QTemporaryFile;

namespace tavoru {

// Fills the open temporary file (through the device or through its path); throws std::exception on a
// failure, which then leaves no file behind.
using DocumentWriter = std::function<void(QTemporaryFile& file)>;

// Writes one register document into `folder` (created when missing) under `fileName`, or the first
// numbered variant of it that is free: an existing file is never overwritten. The document is written
// to a hidden temporary file in the same folder and renamed into place only when complete, so a failure
// leaves no file behind; failures are reported in the result, never thrown.
XlsxRegisterResult writeDocumentAtomically(const QString& folder, const QString& fileName,
                                           const DocumentWriter& write);

} // namespace tavoru
