#include "StyleRole.h"

#include <array>
#include <utility>

namespace tavoru {

namespace {

constexpr std::array<std::pair<StyleRole, const char*>, 31> kNames{{
    {StyleRole::Band, "band"},
    {StyleRole::BlueText, "blueText"},
    {StyleRole::Card, "card"},
    {StyleRole::Chip, "chip"},
    {StyleRole::Danger, "danger"},
    {StyleRole::Divider, "divider"},
    {StyleRole::FieldError, "fieldError"},
    {StyleRole::FieldLabel, "fieldLabel"},
    {StyleRole::Genero, "genero"},
    {StyleRole::GreyText, "greyText"},
    {StyleRole::Icon, "icon"},
    {StyleRole::ListRow, "listRow"},
    {StyleRole::Muted, "muted"},
    {StyleRole::Notice, "notice"},
    {StyleRole::Outlined, "outlined"},
    {StyleRole::Page, "page"},
    {StyleRole::Pill, "pill"},
    {StyleRole::Primary, "primary"},
    {StyleRole::RaisedCard, "raisedCard"},
    {StyleRole::RedText, "redText"},
    {StyleRole::SectionTitle, "sectionTitle"},
    {StyleRole::Subtitle, "subtitle"},
    {StyleRole::Text, "text"},
    {StyleRole::Title, "title"},
    {StyleRole::Topbar, "topbar"},
    {StyleRole::TopbarButton, "topbarButton"},
    {StyleRole::TopbarTitle, "topbarTitle"},
    {StyleRole::Vdivider, "vdivider"},
    {StyleRole::Warning, "warning"},
    {StyleRole::WhiteBar, "whiteBar"},
    {StyleRole::WhitePage, "whitePage"},
}};

} // namespace

QLatin1String styleRoleName(StyleRole role) {
    for (const auto& [known, name] : kNames) {
        if (known == role)
            return QLatin1String(name);
    }
    return {};
}

const QList<StyleRole>& allStyleRoles() {
    static const QList<StyleRole> roles = [] {
        QList<StyleRole> all;
        for (const auto& entry : kNames)
            all.append(entry.first);
        return all;
    }();
    return roles;
}

} // namespace tavoru
