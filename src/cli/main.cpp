#include "CliCommands.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // The PDF writer needs fonts, which only a GUI application has; the offscreen platform gives them
    // without a display, so the commands also run over ssh and in scripts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return tavoru::kCliFailed;
    return tavoru::runCliCommand(QGuiApplication::arguments().mid(1), out, err);
}
