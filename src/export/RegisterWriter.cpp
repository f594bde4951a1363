#include "RegisterWriter.h"

#include "StudentsListDocxWriter.h"
#include "StudentsListPdfWriter.h"

namespace tavoru {

XlsxRegisterResult writeRegister(const XlsxRegisterInput& input, const QString& folder) {
    switch (input.formato) {
    case ExportFormat::pdf:
        return writeStudentsListPdf(input, folder);
    case ExportFormat::word:
        return writeStudentsListDocx(input, folder);
    case ExportFormat::excel:
        break;
    }
    return writeXlsxRegister(input, folder);
}

} // namespace tavoru
