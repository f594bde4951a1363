#include "PdfTools.h"
#include "RegisterWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavoru;
using tavoru::test::pdfInfo;
using tavoru::test::pdfText;
using tavoru::test::run;

namespace {

Alumno alumno(const QString& id, const QString& paterno, const QString& nombres, std::optional<int> edad,
              std::optional<QString> observaciones = std::nullopt) {
    return Alumno(id, QStringLiteral("g1"), QStringLiteral("M-") + id, paterno, std::nullopt, nombres,
                  QStringLiteral("F"), edad, observaciones, std::nullopt);
}

// Register order: "<Bravo & "Hijo"", Cruz, Zavala.
XlsxRegisterInput fixture(ExportFormat formato) {
    XlsxRegisterInput in;
    in.alumnos = {alumno(QStringLiteral("z"), QStringLiteral("Zavala"), QStringLiteral("Ana"), 12),
                  alumno(QStringLiteral("b"), QStringLiteral("<Bravo & \"Hijo\""), QStringLiteral("Luis"), 13,
                         QStringLiteral("Lee <b>bien</b>\u0001")),
                  alumno(QStringLiteral("c"), QStringLiteral("Cruz"), QStringLiteral("Eva"), std::nullopt)};
    in.formatoNombreAlumnos = NameFormat::tipoOracion;
    in.incluirAlumnos = true;
    in.grupoNombre = QStringLiteral("2/A");
    in.trimestre = 2;
    in.formato = formato;
    return in;
}

QJsonObject readDocx(const QString& path) {
    return QJsonDocument::fromJson(
               run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DOCX_READER_SCRIPT), path}).toUtf8())
        .object();
}

class StudentsListDocumentsTest : public ::testing::Test {
protected:
    QString write(const XlsxRegisterInput& input) {
        const XlsxRegisterResult result = writeRegister(input, dir.path());
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result.filePath.value_or(QString());
    }
    QTemporaryDir dir;
};

TEST_F(StudentsListDocumentsTest, DocxHoldsHeadingAndBoldHeaderedTable) {
    const QString path = write(fixture(ExportFormat::word));
    EXPECT_EQ(path, dir.filePath(QStringLiteral("Registro_2_A_T2.docx")));
    const QJsonObject doc = readDocx(path);

    const QJsonObject heading = doc[QStringLiteral("paragraphs")][0].toObject();
    EXPECT_EQ(heading[QStringLiteral("style")].toString(), QStringLiteral("Heading 1"));
    EXPECT_EQ(heading[QStringLiteral("text")].toString(), QStringLiteral("ALUMNOS"));

    const QJsonArray tables = doc[QStringLiteral("tables")].toArray();
    ASSERT_EQ(tables.size(), 1);
    const QJsonArray rows = tables[0].toArray();
    ASSERT_EQ(rows.size(), 4);
    const QStringList headers{"NO", "MATRICULA", "NOMBRE", "CURP", "GENERO", "EDAD", "OBSERVACIONES"};
    const QList<QStringList> expected{
        headers,
        {"1", "M-b", "<bravo & \"hijo\" Luis", "", "F", "13", "Lee <b>bien</b>"},
        {"2", "M-c", "Cruz Eva", "", "F", "", ""},
        {"3", "M-z", "Zavala Ana", "", "F", "12", ""},
    };
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray cells = rows[r].toArray();
        QStringList texts;
        for (const QJsonValue& cell : cells)
            texts.append(cell[QStringLiteral("text")].toString());
        EXPECT_EQ(texts, expected[r]) << "row " << r;
        if (r == 0)
            for (const QJsonValue& cell : cells)
                EXPECT_TRUE(cell[QStringLiteral("bold")].toBool())
                    << cell[QStringLiteral("text")].toString().toStdString();
        else
            EXPECT_FALSE(cells[2][QStringLiteral("bold")].toBool());
    }
}

TEST_F(StudentsListDocumentsTest, PdfShowsTheListOnLandscapePagesInTheBundledFont) {
    const QString path = write(fixture(ExportFormat::pdf));
    EXPECT_EQ(path, dir.filePath(QStringLiteral("Registro_2_A_T2.pdf")));
    const QString text = pdfText(path);
    for (const char* expected : {"ALUMNOS", "NO", "MATRICULA", "NOMBRE", "CURP", "GENERO", "EDAD",
                                 "OBSERVACIONES", "<bravo & \"hijo\" Luis", "Lee <b>bien</b>", "Zavala Ana"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("Cruz Eva")), text.indexOf(QStringLiteral("Zavala Ana")));
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Page size")).toStdString(), "842 x 595 pts (A4)");
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));

    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-Bold"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("LiberationSans[^-\\s]*\\s"))))
        << fonts.toStdString();
}

TEST_F(StudentsListDocumentsTest, PdfTableContinuesOnFurtherPagesWithItsHeader) {
    XlsxRegisterInput input = fixture(ExportFormat::pdf);
    for (int i = 0; i < 60; ++i)
        input.alumnos.append(alumno(QStringLiteral("x%1").arg(i),
                                    QStringLiteral("Ybarra%1").arg(i, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("Noe"), 12));
    const QString path = write(input);
    const int pages = pdfInfo(path, QStringLiteral("Pages")).toInt();
    ASSERT_GE(pages, 2);
    const QString last = pdfText(path, pages);
    EXPECT_TRUE(last.contains(QStringLiteral("Ybarra59 Noe"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("OBSERVACIONES")));
    EXPECT_FALSE(last.contains(QStringLiteral("ALUMNOS")));
}

TEST_F(StudentsListDocumentsTest, WithoutStudentsListTheDocumentsAreEmpty) {
    XlsxRegisterInput input = fixture(ExportFormat::pdf);
    input.incluirAlumnos = false;
    const QString pdf = write(input);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdfText(pdf).trimmed().isEmpty());

    input.formato = ExportFormat::word;
    const QJsonObject doc = readDocx(write(input));
    EXPECT_TRUE(doc[QStringLiteral("tables")].toArray().isEmpty());
    for (const QJsonValue& paragraph : doc[QStringLiteral("paragraphs")].toArray())
        EXPECT_TRUE(paragraph[QStringLiteral("text")].toString().isEmpty());
}

TEST_F(StudentsListDocumentsTest, WriterFollowsTheFormatAndNeverOverwrites) {
    const struct {
        ExportFormat formato;
        const char* name;
        const char* magic;
    } cases[] = {{ExportFormat::pdf, "Registro_2_A_T2.pdf", "%PDF"},
                 {ExportFormat::word, "Registro_2_A_T2.docx", "PK"},
                 {ExportFormat::excel, "Registro_2_A_T2.xlsx", "PK"}};
    for (const auto& c : cases) {
        const QString plain = dir.filePath(QLatin1String(c.name));
        {
            QFile existing(plain);
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write("keep me");
        }
        const QString written = write(fixture(c.formato));
        EXPECT_EQ(QFileInfo(written).fileName(),
                  QFileInfo(plain).completeBaseName() + QStringLiteral(" (1).") + QFileInfo(plain).suffix());
        QFile existing(plain);
        ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
        EXPECT_EQ(existing.readAll(), QByteArray("keep me"));
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.magic)) << c.name;
        // Readable by others like any saved document, not private like the temporary file it was.
        EXPECT_TRUE(file.permissions().testFlag(QFileDevice::ReadOther)) << c.name;
    }
    // Nothing but the documents: no temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
}

} // namespace
