#pragma once

#include "XlsxRegisterWriter.h"

namespace tavoru {

// Writes the register's students list as a word-processor document (DOCX): a level-1 heading "ALUMNOS"
// and one table whose bold first row holds the column titles. Without incluirAlumnos the document is
// empty. Writes like writeXlsxRegister: first free name, never overwriting, no file on failure.
XlsxRegisterResult writeStudentsListDocx(const XlsxRegisterInput& input, const QString& folder);

} // namespace tavoru
