#include "BusyButton.h"

#include <QLayout>
#include <QPixmap>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

QIcon someIcon() {
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(BusyButton, TheRingTakesTheTextsPlaceAndAModeChangeMeanwhileShowsAfterwards) {
    BusyButton button(QStringLiteral("Entrar al Dashboard"), 22);
    button.resize(300, 52);
    button.show();
    EXPECT_TRUE(button.spinner()->isHidden());

    button.setBusy(true);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_FALSE(button.spinner()->isHidden());
    button.layout()->activate();
    EXPECT_EQ(button.spinner()->geometry().center(), button.rect().center());

    button.setIdleText(QStringLiteral("Completar Registro"));
    EXPECT_TRUE(button.text().isEmpty()) << "still busy";
    button.setBusy(false);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.text(), QStringLiteral("Completar Registro"));
    EXPECT_TRUE(button.spinner()->isHidden());
}

TEST(BusyButton, WithABusyTextTheRingTakesTheIconsPlaceAndTheIconComesBack) {
    BusyButton button(QStringLiteral("Guardar Reporte"), 18);
    button.setIcon(someIcon());
    button.resize(190, 44);
    button.show();

    // Asked again while busy (a screen refreshing its controls), the icon is still kept.
    for (int i = 0; i < 2; ++i)
        button.setBusy(true, QStringLiteral("Generando..."));
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.text(), QStringLiteral("Generando..."));
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_FALSE(button.spinner()->isHidden());
    button.layout()->activate();
    EXPECT_EQ(button.spinner()->x(), 16);

    for (int i = 0; i < 2; ++i)
        button.setBusy(false);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.text(), QStringLiteral("Guardar Reporte"));
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_TRUE(button.spinner()->isHidden());
}

} // namespace
} // namespace tavoru
