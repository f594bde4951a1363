#pragma once

#include <QLatin1String>
#include <QList>

namespace tavoru {

// The looks of the application style sheet (its `[role="…"]` rules). Widgets get one through
// setRole, so a misspelt role cannot compile; a test checks that the style sheet has a rule for
// every role and no rule for an unknown one.
enum class StyleRole {
    Band,
    BlueText,
    Card,
    Chip,
    Danger,
    Divider,
    FieldError,
    FieldLabel,
    Genero,
    GreyText,
    Icon,
    ListRow,
    Muted,
    Notice,
    Outlined,
    Page,
    Pill,
    Primary,
    RaisedCard,
    RedText,
    SectionTitle,
    Subtitle,
    Text,
    Title,
    Topbar,
    TopbarButton,
    TopbarTitle,
    Vdivider,
    Warning,
    WhiteBar,
    WhitePage,
};

// The name the style sheet selects on.
QLatin1String styleRoleName(StyleRole role);
const QList<StyleRole>& allStyleRoles();

} // namespace tavoru
