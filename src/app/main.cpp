// Opens the local store and the log, then shows the main window. The screens come on top of this.
#include "AppPaths.h"
#include "KeyValueStore.h"
#include "LoggingService.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavoru"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));

    try {
        tavoru::KeyValueStore::setInstance(std::make_unique<tavoru::KeyValueStore>(tavoru::storeFilePath()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        QMessageBox::critical(nullptr, QStringLiteral("Tavoru"),
                              QStringLiteral("No se pudo abrir el almacén local:\n%1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
    tavoru::LoggingService::init();

    QMainWindow window;
    window.setMinimumSize(800, 600);
    window.resize(1100, 850);
    auto* label = new QLabel(QStringLiteral("Tavoru"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.show();
    return app.exec();
}
