#include "DiskWrites.h"

#include <cerrno>

namespace tavoru {

bool isNoSpaceError(int systemError) {
    switch (systemError) {
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return true;
    default:
        return false;
    }
}

} // namespace tavoru
