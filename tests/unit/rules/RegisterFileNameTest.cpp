#include "RegisterFileName.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(RegisterFileName, BuildsTheNameWithSafeGroupAndExtension) {
    EXPECT_EQ(registerFileName(QStringLiteral("1° A - 2025-2026"), 1, ExportFormat::excel),
              QStringLiteral("Registro_1° A - 2025-2026_T1.xlsx"));
    EXPECT_EQ(registerFileName(QStringLiteral("3/B"), 2, ExportFormat::pdf),
              QStringLiteral("Registro_3_B_T2.pdf"));
    EXPECT_EQ(registerFileName(QStringLiteral(R"(a\b:c*d?e"f<g>h|i)"), 3, ExportFormat::word),
              QStringLiteral("Registro_a_b_c_d_e_f_g_h_i_T3.docx"));
    EXPECT_EQ(registerFileName(QStringLiteral("../x"), 1, ExportFormat::excel),
              QStringLiteral("Registro_.._x_T1.xlsx"));
}

TEST(RegisterFileName, ControlCharactersAndLongNamesNeverReachTheFileSystem) {
    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units, four UTF-8 bytes
    const struct {
        QString grupo;
        QString expected; // the group's part of the name
    } cases[] = {
        {QStringLiteral("1\nA\tB\rC"), QStringLiteral("1_A_B_C")},
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(0x7F) + QChar(0x85),
         QStringLiteral("A_B__")},
        // Cut so that "Registro_" + group + "_T1" holds 150 characters.
        {QString(300, QLatin1Char('a')), QString(138, QLatin1Char('a'))},
        // Two-byte letters: 200 bytes in all, so the group gets (200 - 12) / 2 of them.
        {QString(300, QChar(0x00F1)), QString(94, QChar(0x00F1))},
        // An emoji is never split: 47 of them fill 188 bytes.
        {emoji.repeated(100), emoji.repeated(47)},
        // A letter keeps its combining accent or loses both: 138 units end on the "e" before its accent.
        {QString(137, QLatin1Char('a')) + QStringLiteral("e\u0301zz"), QString(137, QLatin1Char('a'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grupo.left(20).toStdString());
        const QString name = registerFileName(c.grupo, 1, ExportFormat::excel);
        EXPECT_EQ(name, QStringLiteral("Registro_") + c.expected + QStringLiteral("_T1.xlsx"));
        const QString base = name.chopped(5);
        EXPECT_LE(base.size(), kMaxRegisterBaseNameLength);
        EXPECT_LE(base.toUtf8().size(), kMaxRegisterBaseNameBytes);
    }
}

TEST(RegisterFileName, ParentsReportNamesTheGroupAndTheStudent) {
    const struct {
        const char* name;
        QString grupo;
        std::optional<QString> alumno;
        QString expected;
    } cases[] = {
        {"the group", QStringLiteral("1 A"), std::nullopt, QStringLiteral("Reporte_padres_1 A_T2.pdf")},
        {"one student", QStringLiteral("1 A"), QStringLiteral("Paz Ríos Ana"),
         QStringLiteral("Reporte_padres_1 A_Paz Ríos Ana_T2.pdf")},
        {"unsafe characters of both", QStringLiteral("3/B"), QStringLiteral("O\"Hara: Luis\n"),
         QStringLiteral("Reporte_padres_3_B_O_Hara_ Luis__T2.pdf")},
        // "Reporte_padres_" + name + "_T2" holds 150 characters at most: the student's name is cut.
        {"a long student name", QStringLiteral("1 A"), QString(300, QLatin1Char('n')),
         QStringLiteral("Reporte_padres_1 A_") + QString(128, QLatin1Char('n')) + QStringLiteral("_T2.pdf")},
        // 200 bytes at most: (200 - 18) / 2 two-byte letters.
        {"a long group name", QString(300, QChar(0x00F1)), std::nullopt,
         QStringLiteral("Reporte_padres_") + QString(91, QChar(0x00F1)) + QStringLiteral("_T2.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = parentsReportFileName(c.grupo, 2, c.alumno);
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.chopped(4).size(), kMaxRegisterBaseNameLength);
        EXPECT_LE(name.chopped(4).toUtf8().size(), kMaxRegisterBaseNameBytes);
    }
}

TEST(RegisterFileName, ChoosesTheFolder) {
    const QString downloads = QStringLiteral("/home/u/Descargas");
    const QString documents = QStringLiteral("/home/u/.local/share/tavoru");
    EXPECT_EQ(registerFolder(QStringLiteral("/tmp/x"), downloads, documents), QStringLiteral("/tmp/x"));
    EXPECT_EQ(registerFolder(QString(), downloads, documents), downloads);
    EXPECT_EQ(registerFolder(std::nullopt, downloads, documents), downloads);
    EXPECT_EQ(registerFolder(std::nullopt, QString(), documents), documents);
}

TEST(RegisterFileName, NeverOverwritesAnExistingFile) {
    QSet<QString> existing;
    const auto exists = [&](const QString& path) { return existing.contains(path); };
    const QString name = QStringLiteral("Registro_1.A_T1.xlsx");
    QStringList written;
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> path = firstFreePath(QStringLiteral("/d"), name, exists);
        ASSERT_TRUE(path);
        existing.insert(*path);
        written.append(*path);
    }
    EXPECT_EQ(written, QStringList({"/d/Registro_1.A_T1.xlsx", "/d/Registro_1.A_T1 (1).xlsx",
                                    "/d/Registro_1.A_T1 (2).xlsx"}));

    // A hole in the numbering is filled first.
    existing.remove(QStringLiteral("/d/Registro_1.A_T1 (1).xlsx"));
    EXPECT_EQ(firstFreePath(QStringLiteral("/d"), name, exists),
              QStringLiteral("/d/Registro_1.A_T1 (1).xlsx"));

    // A folder where every name is taken ends with none instead of looping.
    int tries = 0;
    const auto alwaysTaken = [&](const QString&) {
        ++tries;
        return true;
    };
    EXPECT_FALSE(firstFreePath(QStringLiteral("/d"), name, alwaysTaken));
    EXPECT_EQ(tries, kMaxFileNameCounter + 1);
}

} // namespace
} // namespace tavoru
