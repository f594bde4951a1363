#include "ThemeProvider.h"
#include "AppThemeData.h"
#include "ProviderTestSupport.h"
#include "StyleRole.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

namespace tavoru {
namespace {

TEST(ThemeProvider, StartsFromTheStoredChoiceWhenItNamesATheme) {
    struct Case {
        std::optional<QByteArray> stored;
        QString current;
    };
    for (const Case& c :
         {Case{std::nullopt, QStringLiteral("guinda_nem")}, Case{"lavanda", QStringLiteral("lavanda")},
          Case{"no_existe", QStringLiteral("guinda_nem")}}) {
        test::TempStore temp;
        if (c.stored)
            test::storeText(QStringLiteral("selected_theme_id"), *c.stored);
        ThemeProvider provider(temp.store());
        EXPECT_EQ(provider.currentThemeId(), c.current);
        EXPECT_EQ(provider.currentTheme().id(), c.current);
    }
}

TEST(ThemeProvider, SetThemeNotifiesAndStoresOnlyAChange) {
    test::TempStore temp;
    ThemeProvider provider(temp.store());
    QSignalSpy changed(&provider, &ThemeProvider::changed);
    provider.setTheme(QStringLiteral("guinda_nem"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(temp.store().text(QStringLiteral("selected_theme_id")).has_value());

    // An unknown identifier is kept as chosen and shows the first theme.
    provider.setTheme(QStringLiteral("tema_futuro"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(test::storedText(QStringLiteral("selected_theme_id")), QByteArray("tema_futuro"));
    EXPECT_EQ(provider.currentTheme().nombre(), QStringLiteral("Guinda NEM"));
}

TEST(AppThemeData, FourteenThemesInPickerOrderEachDerivingItsLook) {
    const QList<AppThemeData>& themes = AppThemeData::all();
    ASSERT_EQ(themes.size(), 14);
    EXPECT_EQ(themes.first().id(), QStringLiteral("guinda_nem"));
    EXPECT_EQ(themes.last().id(), QStringLiteral("lavanda"));
    EXPECT_EQ(themes.at(7).emoji(), QStringLiteral("🏝️"));
    const ThemeData data = AppThemeData::byId(QStringLiteral("azul_oceano")).toThemeData();
    EXPECT_EQ(data.primary, QColor(0x1A4A7A));
    EXPECT_EQ(data.palette.color(QPalette::Highlight), QColor(0x1A4A7A));
    EXPECT_TRUE(data.styleSheet.contains(QStringLiteral("#1a4a7a")));
    EXPECT_FALSE(data.styleSheet.contains(QLatin1Char('@')));
}

} // namespace
} // namespace tavoru

namespace tavoru {
namespace {

TEST(StyleRoles, TheStyleSheetStylesExactlyTheKnownRoles) {
    const QString sheet = AppThemeData::all().first().toThemeData().styleSheet;
    QSet<QString> styled;
    const QRegularExpression rule(QStringLiteral(R"re(\[role="([^"]*)"\])re"));
    for (auto match = rule.globalMatch(sheet); match.hasNext();)
        styled.insert(match.next().captured(1));
    QSet<QString> known;
    for (const StyleRole role : allStyleRoles())
        known.insert(QString(styleRoleName(role)));
    EXPECT_EQ(styled - known, QSet<QString>()) << "rules for roles no widget can have";
    EXPECT_EQ(known - styled, QSet<QString>()) << "roles without a rule";
}

} // namespace
} // namespace tavoru
