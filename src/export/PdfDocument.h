#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;
class QPdfWriter;

namespace tavoru {

// Paints a PDF in memory, one painter unit per point, and gives its bytes: a document of ours is small,
// and its bytes then go to the disk in checked writes whose count is known, which QPdfWriter streaming
// into a file would not report. `paint` adds pages through the writer. Needs a QGuiApplication (fonts;
// without one Qt would abort the process); throws std::runtime_error on any failure.
QByteArray paintPdf(const QString& title, const QPageLayout& layout,
                    const std::function<void(QPdfWriter& writer, QPainter& painter)>& paint);

// Starts a new page, throwing when the writer cannot.
void newPdfPage(QPdfWriter& writer);

} // namespace tavoru
