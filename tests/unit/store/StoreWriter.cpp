// Rewrites large values in a loop until killed; used to prove that a killed writer never leaves
// half a value behind. Prints each version's number as it starts writing it.
// Usage: store_writer <store file> <name>
#include "KeyValueStore.h"

#include <cstdio>

using tavoru::KeyValueStore;
using tavoru::WriteBatch;

namespace {

// "<version>:" followed by a body whose length and filler both depend on the version, then ":fin".
QByteArray versionText(int version) {
    const int length = 200000 + (version % 7) * 50000;
    return QByteArray::number(version) + ':' + QByteArray(length, char('a' + version % 26)) + ":fin";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 64;
    KeyValueStore store(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int version = 1;; ++version) {
        WriteBatch batch;
        // Two keys written together must always hold the same version.
        batch.setText(name + QStringLiteral("_a"), versionText(version));
        batch.setText(name + QStringLiteral("_b"), versionText(version));
        batch.setText(QStringLiteral("shared"), versionText(version));
        // Announced just before the write, so a kill on reading it lands while the batch is written.
        std::printf("%d\n", version);
        std::fflush(stdout);
        store.write(batch);
    }
}
