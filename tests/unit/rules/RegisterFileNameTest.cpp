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
