#pragma once

#include "RegisterOptions.h"
#include "XlsxRegisterWriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

class QTemporaryFile;

namespace tavoru {

// Why a register was not written; it picks the one sentence the teacher reads.
enum class ExportProblem { noSpace, other };

// A document writer's failure: its cause, and the library's own text, which goes to the log only.
class ExportError : public std::runtime_error {
public:
    ExportError(ExportProblem problem, const std::string& detail)
        : std::runtime_error(detail)
        , m_problem(problem) {}
    ExportProblem problem() const { return m_problem; }

private:
    ExportProblem m_problem;
};

// The cause behind a system error number: a full disk, a file-size limit or a spent quota is a lack of
// space; anything else is not.
ExportProblem problemOfSystemError(int error);

// Writes all of `bytes` to the open file through its descriptor, so the system's own error number tells
// a full disk from other failures; throws ExportError on a failed or short write.
void writeAll(QTemporaryFile& file, const QByteArray& bytes);

// What a written document is called in the sentences the teacher reads about it.
enum class SavedDocument { registro, reporte };

// The sentence the teacher reads when the disk has no room for the document.
QString noSpaceMessage(SavedDocument document = SavedDocument::registro);

// Fills the open temporary file (through its descriptor or through its path) and returns how many bytes
// it produced, when it knows; throws ExportError (or any std::exception) on a failure, which then leaves
// no file behind.
using DocumentWriter = std::function<std::optional<qint64>(QTemporaryFile& file)>;

// Writes one register document into `folder` (created when missing) under `fileName`, or the first
// numbered variant of it that is free: an existing file is never overwritten. The document is written
// to a hidden temporary file in the same folder, read back and checked as a finished file of `format`,
// and renamed into place only then, so a failure leaves no file behind. Failures are reported in the
// result as one Spanish sentence, never thrown; the technical detail goes to the log.
XlsxRegisterResult writeDocumentAtomically(const QString& folder, const QString& fileName,
                                           ExportFormat format, const DocumentWriter& write,
                                           SavedDocument document = SavedDocument::registro);

} // namespace tavoru
