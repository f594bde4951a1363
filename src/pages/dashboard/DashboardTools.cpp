/*
 * Builds the dashboard's block of shortcuts: a heading above cards of one fixed size that flow
 * into as many rows as the width needs. buildTeacherTools walks the entries in list order and has
 * buildToolCard make a card for each. Whether an entry holds an action settles the card's colours
 * and its enabled state. Labels are broken into lines by twoLines before they are shown, because
 * the space beside the icon is narrow.
 */
#include "DashboardTools.h"

#include "AppThemeData.h"
#include "DashboardCard.h"
#include "FlowLayout.h"
#include "Icons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr QSize kToolCardSize(145, 76);
constexpr int kIconBox = 36;
const QColor kUnavailable(0x9E9E9E);

// `text` broken into at most two lines of `width` pixels, the second cut with an ellipsis when the
// text needs more.
QString twoLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The second line takes the whole rest of the text, not just the part that fits, so that
        // elidedText has something to cut and marks the loss with an ellipsis.
        if (lines.size() == 1) {
            lines.append(QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(),
                                                       Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QWidget* buildTeacherTools(const QList<ToolEntry>& tools, const QColor& primary) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("teacherTools"));
    auto* layout = new QVBoxLayout(block);
    // Room below the last row for the cards' shadows.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(makeCardText(QStringLiteral("Herramientas"), 18, 700, QColor(0x212121), 0, block));
    layout->addSpacing(24);
    auto* cards = new QWidget(block);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The number of rows, and so the height, depends on the width. The surrounding layout takes
    // that into account only if the size policy carries this flag.
    policy.setHeightForWidth(true);
    cards->setSizePolicy(policy);
    auto* flow = new FlowLayout(16, 16, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ToolEntry& tool : tools) {
        QWidget* card = buildToolCard(tool, primary);
        card->setParent(cards);
        flow->addWidget(card);
    }
    layout->addWidget(cards);
    return block;
}

QWidget* buildToolCard(const ToolEntry& tool, const QColor& primary) {
    const bool available = bool(tool.action);
    const QColor accent = available ? primary : kUnavailable;
    auto* card = new DashboardCard(12);
    card->setObjectName(QStringLiteral("toolCard"));
    card->setProperty("tool", tool.label);
    card->setFixedSize(kToolCardSize);
    card->setBorder(QColor(0xE0E0E0), 1);
    card->setShadow(QColor(0, 0, 0, 10), 8, 2);
    card->setAction(tool.action,
                    tool.needsGroup ? DashboardCard::kSelectGroupTip : DashboardCard::kNotAvailableTip);
    // Greyed and deaf to clicks while its screen is not part of the application.
    card->setEnabled(available);

    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    auto* iconBox = new QLabel(card);
    iconBox->setFixedSize(kIconBox, kIconBox);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(materialPixmap(tool.icon, accent, 22));
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; border: none;")
                               .arg(withAlpha(accent, 0.06).name(QColor::HexArgb)));
    layout->addWidget(iconBox, 0, Qt::AlignVCenter);
    QLabel* label = makeCardText(tool.label, 12, 700, available ? QColor(0x212121) : kUnavailable, 0, card);
    label->setObjectName(QStringLiteral("toolCardLabel"));
    label->setAccessibleName(tool.label);
    // A widget's font is settled when it is polished, so this must come before label->font() is
    // used for measuring.
    label->ensurePolished();
    // What is left for the text: 145 wide, minus 24 for the side margins, 36 for the icon box and
    // 10 for the spacing, gives 75 pixels. A change to the margins or spacing above must be
    // repeated here.
    const int labelWidth = kToolCardSize.width() - 24 - kIconBox - 10;
    label->setText(twoLines(tool.label, label->font(), labelWidth));
    layout->addWidget(label, 1, Qt::AlignVCenter);
    return card;
}

} // namespace tavoru
