#pragma once

#include "XlsxRegisterWriter.h"

namespace tavoru {

// Writes the register's students list as a PDF (landscape, 40-point margins, the "ALUMNOS" title and a
// table that continues on further pages with its header row repeated), in the bundled Liberation Sans so
// the file is the same on every machine. Without incluirAlumnos the document is one empty page. Writes
// like writeXlsxRegister: first free name, never overwriting, no file on failure. Needs a
// QGuiApplication (fonts); without one it reports a failure.
XlsxRegisterResult writeStudentsListPdf(const XlsxRegisterInput& input, const QString& folder);

} // namespace tavoru
