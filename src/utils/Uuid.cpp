#include "Uuid.h"

#include <QUuid>

namespace tavoru {

QString newUuid() {
    // QUuid::createUuid() draws version 4 identifiers from the system's random source.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace tavoru
