#pragma once

#include "CliCommands.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavoru::test {

// What one tavoru-cli command printed, run in this process on its data folder.
struct CliRun {
    int code;
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

inline CliRun runCli(const QStringList& arguments) {
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = runCliCommand(arguments, out, err);
    return {code, out.data(), err.data()};
}

} // namespace tavoru::test
