// A process for the crash tests, killed by them at chosen points.
// Usage: store_writer <store file> <name>
//   Saves versions in a loop until killed: for each version, one roll call of the group <name> (45
//   marks rewritten and one mark appended, in one write) and then a batch of large text values.
//   Prints "w <version>" before the writes of a version and "ack <version>" once both returned.
// Usage: store_writer <store file> --abrir
//   Prints "abriendo", opens the store (converting an old file) and prints "abierto".
#include "KeyValueStore.h"
#include "LocalAsistenciaRepository.h"
#include "StoreWriterVersions.h"

#include <cstdio>

using namespace tavoru;

namespace {

void say(const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 64;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (name == QLatin1String("--abrir")) {
        say("abriendo");
        KeyValueStore store(path);
        say("abierto");
        return 0;
    }
    KeyValueStore store(path);
    const LocalAsistenciaRepository marks(store);
    for (int version = 1;; ++version) {
        say("w " + QByteArray::number(version));
        marks.saveAsistencias(test::rollCall(name, version));
        WriteBatch batch;
        // Two keys written together must always hold the same version.
        batch.setText(name + QStringLiteral("_a"), test::versionText(version));
        batch.setText(name + QStringLiteral("_b"), test::versionText(version));
        batch.setText(QStringLiteral("shared"), test::versionText(version));
        store.write(batch);
        say("ack " + QByteArray::number(version));
    }
}
