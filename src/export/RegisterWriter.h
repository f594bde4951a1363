#pragma once

#include "XlsxRegisterWriter.h"

namespace tavoru {

// Writes the register in the input's format: pdf → the students list PDF, word → the students list
// DOCX, excel → the workbook. The one entry point for callers, so they never pick a writer themselves.
XlsxRegisterResult writeRegister(const XlsxRegisterInput& input, const QString& folder);

} // namespace tavoru
