#include "Concentrado.h"
#include "GradeBands.h"
#include "ParentsReportPdfWriter.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavoru;

namespace {

const QString kLenguajes = QStringLiteral("Lenguajes");
const QString kSaberes = QStringLiteral("Saberes y Pensamiento Científico");

Alumno alumno(const QString& id, const QString& paterno, const QString& nombres, bool deleted = false) {
    return Alumno(id, QStringLiteral("g1"), std::nullopt, paterno, std::nullopt, nombres, QStringLiteral("F"),
                  12, std::nullopt, std::nullopt, deleted);
}

Asistencia mark(const QString& id, const QDate& fecha, EstadoAsistencia estado) {
    return Asistencia(id, QStringLiteral("g1"), QStringLiteral("a"), fecha, estado);
}

// Bravo has grades in two fields, three marks and a note; Cruz has nothing; Zavala was deleted.
ParentsReportInput fixture() {
    ParentsReportInput in;
    in.encabezado = {QStringLiteral("Yucatán"),
                     QStringLiteral("Benito Juárez"),
                     QStringLiteral("31ETV0001A"),
                     QStringLiteral("012"),
                     QStringLiteral("04"),
                     QStringLiteral("2026-2027"),
                     QStringLiteral("Primer grado \"A\" - 2026-2027"),
                     QStringLiteral("Rosa Pérez"),
                     1};
    in.grupoNombre = in.encabezado.grupoNombre;
    in.alumnos = {alumno(QStringLiteral("z"), QStringLiteral("Zavala"), QStringLiteral("Ana"), true),
                  alumno(QStringLiteral("c"), QStringLiteral("Cruz"), QStringLiteral("Eva")),
                  alumno(QStringLiteral("a"), QStringLiteral("Bravo"), QStringLiteral("Luis"))};
    in.desde = QDate(2026, 9, 1);
    in.hasta = QDate(2026, 11, 27);
    in.asistencias = {mark(QStringLiteral("m1"), QDate(2026, 9, 1), EstadoAsistencia::presente),
                      mark(QStringLiteral("m2"), QDate(2026, 9, 2), EstadoAsistencia::falta),
                      mark(QStringLiteral("m3"), QDate(2026, 9, 3), EstadoAsistencia::retardo),
                      // Outside the trimester: not counted.
                      mark(QStringLiteral("m4"), QDate(2026, 12, 1), EstadoAsistencia::falta)};
    in.rasgos = {RasgoEvaluacion(QStringLiteral("r1"), QStringLiteral("g1"), kLenguajes,
                                 QStringLiteral("Lectura"), 50),
                 RasgoEvaluacion(QStringLiteral("r2"), QStringLiteral("g1"), kSaberes,
                                 QStringLiteral("Problemas"), 50)};
    const QDateTime creada(QDate(2026, 9, 10), QTime(9, 0));
    for (const auto& [id, rasgo] : {std::pair{QStringLiteral("e1"), QStringLiteral("r1")},
                                    std::pair{QStringLiteral("e2"), QStringLiteral("r1")},
                                    std::pair{QStringLiteral("e3"), QStringLiteral("r2")}})
        in.evidencias.append(Evidencia(id, rasgo, QStringLiteral("g1"), 1, id, std::nullopt, creada));
    for (const auto& [evidencia, valor] :
         {std::pair{QStringLiteral("e1"), 9.0}, std::pair{QStringLiteral("e2"), 8.0},
          std::pair{QStringLiteral("e3"), 6.0}})
        in.calificaciones[evidencia].insert(
            QStringLiteral("a"),
            Calificacion(QStringLiteral("k") + evidencia, evidencia, QStringLiteral("a"), valor));
    in.observaciones.insert(QStringLiteral("a"),
                            QStringLiteral("Participa con entusiasmo y ayuda a sus compañeros."));
    return in;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished) << program.toStdString() << " timed out";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& path, int page) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), path, QStringLiteral("-")});
}

QString pdfInfo(const QString& path, const QString& field) {
    const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

// Page `page` rendered at one pixel per point.
QImage pageImage(const QString& path, int page, const QString& folder) {
    const QString prefix = folder + QStringLiteral("/page") + QString::number(page);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// Pixels of `rect` within a small distance of `rgb`.
int pixelsNear(const QImage& image, const QRect& rect, unsigned rgb) {
    const QColor wanted = QColor::fromRgb(rgb);
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y) {
        for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green()) +
                    std::abs(c.blue() - wanted.blue()) <
                30)
                ++count;
        }
    }
    return count;
}

class ParentsReportPdfTest : public ::testing::Test {
protected:
    QString write(const ParentsReport& report, const std::optional<QString>& alumnoNombre = std::nullopt) {
        const XlsxRegisterResult result = writeParentsReportPdf(report, dir.path(), alumnoNombre);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result.filePath.value_or(QString());
    }
    QTemporaryDir dir;
};

TEST_F(ParentsReportPdfTest, OneLetterPagePerActiveStudentWithTheTrimesterPageFigures) {
    const ParentsReportInput input = fixture();
    const QString path = write(buildParentsReport(input));
    EXPECT_EQ(QFileInfo(path).fileName(),
              QStringLiteral("Reporte_padres_Primer grado _A_ - 2026-2027_T1.pdf"));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Page size")), QStringLiteral("612 x 792 pts (letter)"));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("Reporte para padres de familia"));

    // The concentrate computes the same field averages for the subjects of those fields.
    const ConcentradoSummary concentrado =
        computeConcentrado({input.alumnos.at(2)}, NameFormat::mayusculas, input.rasgos, input.evidencias,
                           {input.calificaciones[QStringLiteral("e1")][QStringLiteral("a")],
                            input.calificaciones[QStringLiteral("e2")][QStringLiteral("a")],
                            input.calificaciones[QStringLiteral("e3")][QStringLiteral("a")]});
    const QString lenguajes = unDecimal(*concentrado.rows.at(0).subjects.at(0)); // ESPAÑOL
    const QString saberes = unDecimal(*concentrado.rows.at(0).subjects.at(3));   // QUIMICA
    ASSERT_EQ(lenguajes, QStringLiteral("8.5"));
    ASSERT_EQ(saberes, QStringLiteral("6.0"));

    // For looking at: the pages as images, where the screenshots are collected.
    if (const QString shots = qEnvironmentVariable("TAVORU_SHOTS_DIR"); !shots.isEmpty())
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"),
                                         path, shots + QStringLiteral("/reporte_padres")});

    const QString bravo = pdfText(path, 1);
    for (const QString& expected :
         {QStringLiteral("SERVICIOS EDUCATIVOS DE YUCATÁN."), QStringLiteral("CLAVE: 31ETV0001A"),
          QStringLiteral("CURSO ESCOLAR 2026-2027"), QStringLiteral("Reporte para padres de familia"),
          QStringLiteral("PRIMER TRIMESTRE"), QStringLiteral("Del 1 Sep 2026 al 27 Nov 2026"),
          QStringLiteral("Bravo Luis"), QStringLiteral("Ética, Naturaleza y Sociedades"),
          QStringLiteral("Sobresaliente"), QStringLiteral("Básico"), QStringLiteral("66.7%"),
          QStringLiteral("Participa con entusiasmo"), QStringLiteral("Nombre y firma del docente"),
          QStringLiteral("Nombre y firma del padre, madre o tutor"), QStringLiteral("Rosa Pérez")})
        EXPECT_TRUE(bravo.contains(expected)) << expected.toStdString() << "\n" << bravo.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("GRUPO: PRIMER GRADO \"A\"\\s+DOCENTE: ROSA PÉREZ"))
                    .match(bravo)
                    .hasMatch());
    // Attended 2 (present, late), 1 absence, 1 late, 0 justified; the general average (8.5 + 6) / 2.
    const QRegularExpression counts(QStringLiteral("\\b2\\s+1\\s+1\\s+0\\s+66\\.7%"));
    EXPECT_TRUE(counts.match(bravo).hasMatch()) << bravo.toStdString();
    for (const QString& row :
         {QStringLiteral("Lenguajes\\s+") + QRegularExpression::escape(lenguajes),
          QStringLiteral("Saberes y Pensamiento Científico\\s+") + QRegularExpression::escape(saberes),
          QStringLiteral("Promedio general\\s+7\\.3\\s+Básico")})
        EXPECT_TRUE(QRegularExpression(row).match(bravo).hasMatch()) << row.toStdString();

    const QString cruz = pdfText(path, 2);
    EXPECT_TRUE(cruz.contains(QStringLiteral("Cruz Eva")));
    EXPECT_TRUE(cruz.contains(QStringLiteral("Sin observaciones en este trimestre.")));
    EXPECT_GE(cruz.count(QStringLiteral("Sin datos")), 5 + 6) << cruz.toStdString(); // attendance and fields
    EXPECT_FALSE(QRegularExpression(QStringLiteral("\\b0\\.0\\b|\\b0%")).match(cruz).hasMatch());
    EXPECT_FALSE((bravo + cruz).contains(QStringLiteral("Zavala")));
}

TEST_F(ParentsReportPdfTest, ChartBarsAreDrawnInTheFieldColoursOnlyWhereThereAreAverages) {
    const QString path = write(buildParentsReport(fixture()));
    // The chart sits right of the fields table: the right 40 % of the page, between the attendance
    // boxes and the note.
    const QRect chartArea(372, 300, 200, 180);
    const QImage bravo = pageImage(path, 1, dir.path());
    const QImage cruz = pageImage(path, 2, dir.path());
    ASSERT_FALSE(bravo.isNull());
    ASSERT_EQ(bravo.size(), QSize(612, 792));
    EXPECT_GT(pixelsNear(bravo, chartArea, 0x7E1530), 150); // Lenguajes, 8.5 of 10
    EXPECT_GT(pixelsNear(bravo, chartArea, 0x1976D2), 100); // Saberes, 6.0 of 10
    EXPECT_EQ(pixelsNear(bravo, chartArea, 0x388E3C), 0);   // Ética: no grades, no bar
    EXPECT_EQ(pixelsNear(cruz, chartArea, 0x7E1530), 0);
    EXPECT_EQ(pixelsNear(cruz, chartArea, 0x1976D2), 0);
}

TEST_F(ParentsReportPdfTest, OneStudentsReportAndAnEmptyGroup) {
    ParentsReportInput input = fixture();
    input.soloAlumnoId = QStringLiteral("c");
    const QString path = write(buildParentsReport(input), QStringLiteral("Cruz Eva"));
    EXPECT_EQ(QFileInfo(path).fileName(),
              QStringLiteral("Reporte_padres_Primer grado _A_ - 2026-2027_Cruz Eva_T1.pdf"));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_FALSE(pdfText(path, 1).contains(QStringLiteral("Bravo")));

    input.soloAlumnoId = QStringLiteral("z"); // deleted
    const XlsxRegisterResult none = writeParentsReportPdf(buildParentsReport(input), dir.path());
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.error, QStringLiteral("El grupo no tiene alumnos activos para el reporte."));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(ParentsReportPdfTest, LongTextsStayInsideThePage) {
    ParentsReportInput input = fixture();
    input.alumnos = {alumno(QStringLiteral("a"), QString(300, QLatin1Char('M')), QStringLiteral("Luis"))};
    input.observaciones[QStringLiteral("a")] = QString(500, QChar(0x00D1)); // one unbroken word
    const QString path = write(buildParentsReport(input));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));
    const QImage page = pageImage(path, 1, dir.path());
    // Nothing is painted in the margins.
    for (const QRect& margin :
         {QRect(0, 0, 612, 30), QRect(0, 762, 612, 30), QRect(0, 0, 30, 792), QRect(582, 0, 30, 792)})
        EXPECT_EQ(pixelsNear(page, margin, 0x212121), 0);
}

} // namespace
