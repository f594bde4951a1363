#include "PdfDocument.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace tavoru {

QByteArray paintPdf(const QString& title, const QPageLayout& layout,
                    const std::function<void(QPdfWriter& writer, QPainter& painter)>& paint) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("el PDF requiere la aplicación gráfica");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Tavoru"));
    writer.setTitle(title);
    writer.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("no se pudo crear el PDF");
    paint(writer, painter);
    if (!painter.end())
        throw std::runtime_error("no se pudo terminar el PDF");
    return buffer.data();
}

void newPdfPage(QPdfWriter& writer) {
    if (!writer.newPage())
        throw std::runtime_error("no se pudo añadir una página al PDF");
}

} // namespace tavoru
