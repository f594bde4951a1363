#pragma once

#include <QIODevice>
#include <QStringList>

namespace tavoru {

// `tavoru-cli alumnos importar` with its options (`options` follows "importar"): prints each row of the
// class list with what happens to it, then stores the students (unless --simular). Returns the exit
// code: usage on wrong options, failed when the group does not exist or nothing could be read.
int runAlumnosImportar(const QStringList& options, QIODevice& out, QIODevice& err);

} // namespace tavoru
