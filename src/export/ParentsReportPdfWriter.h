#pragma once

#include "ParentsReport.h"
#include "XlsxRegisterWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavoru {

// The report as PDF bytes: one Letter page (portrait) per student of the report, in the bundled
// Liberation Sans. Needs a QGuiApplication; throws std::runtime_error when the document cannot be made.
QByteArray parentsReportPdf(const ParentsReport& report);

// Writes the report into `folder` as parentsReportFileName (with `alumnoNombre` for one student's
// report), like the register: first free name, never overwriting, no file on failure. A report without
// students is refused with a Spanish sentence rather than written as an empty document.
XlsxRegisterResult writeParentsReportPdf(const ParentsReport& report, const QString& folder,
                                         const std::optional<QString>& alumnoNombre = std::nullopt);

} // namespace tavoru
