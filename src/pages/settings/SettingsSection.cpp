/*
 * Provides the building blocks of the settings page: a titled card and the icon-and-text rows that
 * go into it. SettingsSection stacks the widgets given to addRow() and draws the dividers itself,
 * so callers add none. SettingsTile keeps its base colours and works out the visible ones in
 * applyEnabledLook(), which runs at construction, when the title colour changes and when the
 * enabled state changes. Mouse and keyboard both end in the same clicked() signal.
 */
#include "SettingsSection.h"

#include "Icons.h"
#include "Widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kIconDiameter = 40;

QString titleStyle(const QColor& color) {
    return QStringLiteral("font-size: 15px; font-weight: bold; color: %1; background: transparent;")
        .arg(color.name());
}

} // namespace

SettingsSection::SettingsSection(const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settingsSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* heading = makeStyledLabel(title.toUpper(), 13, true, QColor(0x757575), this);
    heading->setObjectName(QStringLiteral("settingsSectionTitle"));
    heading->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(heading);
    QFrame* card = makeCard(this);
    card->setObjectName(QStringLiteral("settingsCard"));
    m_card = new QVBoxLayout(card);
    m_card->setContentsMargins(0, 4, 0, 4);
    m_card->setSpacing(0);
    layout->addWidget(card);
}

void SettingsSection::addRow(QWidget* row) {
    // The count is compared before it is raised: the first row sees 0 and gets no divider, the
    // second sees 1 and gets one.
    if (m_rows++ > 0)
        m_card->addWidget(makeDivider());
    m_card->addWidget(row);
}

SettingsTile::SettingsTile(const QString& iconName, const QColor& color, const QString& title,
                           const QString& subtitle, QWidget* trailing, bool clickable, QWidget* parent)
    : QFrame(parent)
    , m_clickable(clickable)
    , m_iconName(iconName)
    , m_color(color) {
    setObjectName(QStringLiteral("settingsTile"));
    setProperty("tileTitle", title);
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
        // Reachable with Tab, which keyPressEvent() needs in order to receive anything. Tiles that
        // cannot be clicked stay out of the tab order.
        setFocusPolicy(Qt::TabFocus);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIconDiameter, kIconDiameter);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("settingsTileTitle"));
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("settingsTileSubtitle"));
    m_subtitle->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    // A widget passed by the caller wins over the chevron. A tile that is not clickable and has no
    // widget ends with its texts.
    if (!trailing && clickable)
        trailing = makeIconLabel(QStringLiteral("chevron_right"), QColor(0xBDBDBD), 24, this);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    // Styles the icon and both labels, so all three must exist by now.
    applyEnabledLook();
}

QString SettingsTile::title() const {
    return m_title->text();
}

void SettingsTile::setTitle(const QString& title) {
    m_title->setText(title);
}

QString SettingsTile::subtitle() const {
    return m_subtitle->text();
}

void SettingsTile::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
}

void SettingsTile::setTitleColor(const QColor& color) {
    m_titleColor = color;
    applyEnabledLook();
}

// Restyles from m_color and m_titleColor without overwriting them, so the original colours return
// when the tile is enabled again.
void SettingsTile::applyEnabledLook() {
    const bool enabled = isEnabled();
    const QColor color = enabled ? m_color : QColor(0xBDBDBD);
    QColor tint = color;
    tint.setAlphaF(0.12);
    m_icon->setPixmap(materialPixmap(m_iconName, color, 22));
    // HexArgb keeps the 12 % alpha, which the default name() would drop, leaving an opaque disc.
    // Half of the 40 px side as radius, 20 px, turns the square label into a circle.
    m_icon->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                              .arg(tint.name(QColor::HexArgb))
                              .arg(kIconDiameter / 2));
    m_title->setStyleSheet(titleStyle(enabled ? m_titleColor : QColor(0x9E9E9E)));
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 13px; color: %1; background: transparent;")
                                  .arg(enabled ? QStringLiteral("#757575") : QStringLiteral("#BDBDBD")));
}

void SettingsTile::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // The release must fall inside the tile, so dragging off it before letting go cancels the
    // click.
    if (m_clickable && isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT clicked();
}

void SettingsTile::keyPressEvent(QKeyEvent* event) {
    if (m_clickable && isEnabled() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT clicked();
        // Returns without calling the base class, which would ignore the key and let it travel on
        // to the parent.
        return;
    }
    QFrame::keyPressEvent(event);
}

void SettingsTile::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Also arrives when a parent is enabled or disabled, so a tile fades along with its section.
    if (event->type() == QEvent::EnabledChange)
        applyEnabledLook();
}

} // namespace tavoru
