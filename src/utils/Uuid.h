#pragma once

#include <QString>

namespace tavoru {

// A random UUID version 4 in the 36-character lower-case hyphenated form.
QString newUuid();

} // namespace tavoru
