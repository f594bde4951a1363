#include "StudentsListPdfWriter.h"

#include "AtomicOutput.h"
#include "ExportFonts.h"
#include "RegisterFileName.h"
#include "RegisterStudentList.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tavoru {

namespace {

// One unit of the painter is one point.
constexpr int kResolution = 72;
constexpr qreal kMargin = 40;
constexpr qreal kTableTop = 40;
constexpr qreal kCellPadding = 5;
// The last column takes the rest of the width.
constexpr std::array<qreal, 6> kFixedWidths{30, 70, 200, 100, 60, 40};
const QColor kHeaderFill(70, 161, 217);

class TablePainter {
public:
    TablePainter(QPdfWriter& writer, QPainter& painter)
        : m_writer(writer)
        , m_painter(painter)
        , m_page(writer.pageLayout().paintRect(QPageLayout::Point)) {
        qreal x = 0;
        for (qreal width : kFixedWidths) {
            m_columns.append({x, width});
            x += width;
        }
        m_columns.append({x, m_page.width() - x});
    }

    void draw(const QStringList& headers, const QList<StudentListRow>& rows) {
        const QFont headerFont = exportFont(10, true);
        const QFont bodyFont = exportFont(10, false);
        const qreal headerHeight = rowHeight(headers, headerFont);
        qreal y = kTableTop;
        drawRow(y, headers, headerFont, headerHeight, true);
        y += headerHeight;
        for (const StudentListRow& row : rows) {
            const QStringList texts = row.texts();
            // A row taller than a page is cut rather than pushed on to a page of its own for ever.
            const qreal height = std::min(rowHeight(texts, bodyFont), m_page.height() - headerHeight);
            if (y + height > m_page.height()) {
                if (!m_writer.newPage())
                    throw std::runtime_error("no se pudo añadir una página al PDF");
                y = 0;
                drawRow(y, headers, headerFont, headerHeight, true);
                y += headerHeight;
            }
            drawRow(y, texts, bodyFont, height, false);
            y += height;
        }
    }

private:
    struct Column {
        qreal x;
        qreal width;
    };

    static int alignment(int column, bool header) {
        // The name and the observations read better from the left.
        const bool left = !header && (column == 2 || column == 6);
        return (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextWordWrap;
    }

    QRectF textRect(int column, qreal y, qreal height) const {
        return QRectF(m_columns[column].x, y, m_columns[column].width, height)
            .adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding);
    }

    qreal rowHeight(const QStringList& texts, const QFont& f) {
        m_painter.setFont(f);
        qreal height = m_painter.fontMetrics().height();
        for (int c = 0; c < m_columns.size(); ++c) {
            const QRectF room = textRect(c, 0, 1e6);
            height =
                std::max(height, m_painter.boundingRect(room, alignment(c, false), texts.value(c)).height());
        }
        return height + 2 * kCellPadding;
    }

    void drawRow(qreal y, const QStringList& texts, const QFont& f, qreal height, bool header) {
        m_painter.setFont(f);
        for (int c = 0; c < m_columns.size(); ++c) {
            const QRectF cell(m_columns[c].x, y, m_columns[c].width, height);
            if (header)
                m_painter.fillRect(cell, kHeaderFill);
            m_painter.setPen(QPen(Qt::black, 0.5));
            m_painter.drawRect(cell);
            m_painter.save();
            m_painter.setClipRect(cell);
            m_painter.setPen(header ? Qt::white : Qt::black);
            m_painter.drawText(textRect(c, y, height), alignment(c, header), texts.value(c));
            m_painter.restore();
        }
    }

    QPdfWriter& m_writer;
    QPainter& m_painter;
    QRectF m_page;
    QList<Column> m_columns;
};

// The document in memory: a students list is small, and its bytes then go to the disk in checked writes
// whose count is known, which QPdfWriter streaming into a file would not report.
QByteArray pdfBytes(const XlsxRegisterInput& input) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("Tavoru"));
    writer.setTitle(QStringLiteral("ALUMNOS"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("no se pudo crear el PDF");
    if (input.incluirAlumnos) {
        painter.setFont(exportFont(18, true));
        painter.drawText(QRectF(0, 0, 500, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ALUMNOS"));
        TablePainter(writer, painter)
            .draw(studentListHeaders(), studentListRows(sortedForRegister(input.alumnos),
                                                        input.formatoNombreAlumnos, input.incluirCurp));
    }
    if (!painter.end())
        throw std::runtime_error("no se pudo terminar el PDF");
    return buffer.data();
}

} // namespace

XlsxRegisterResult writeStudentsListPdf(const XlsxRegisterInput& input, const QString& folder) {
    const QString fileName = registerFileName(input.grupoNombre, input.trimestre, ExportFormat::pdf);
    return writeDocumentAtomically(folder, fileName, ExportFormat::pdf,
                                   [&input](QTemporaryFile& file) -> std::optional<qint64> {
                                       // Fonts exist only in a GUI application; without one Qt would abort
                                       // the process.
                                       if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                                           throw std::runtime_error("el PDF requiere la aplicación gráfica");
                                       const QByteArray pdf = pdfBytes(input);
                                       writeAll(file, pdf);
                                       return pdf.size();
                                   });
}

} // namespace tavoru
