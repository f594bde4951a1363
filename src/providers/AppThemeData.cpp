#include "AppThemeData.h"

namespace tavoru {

namespace {

// `amount` of `color` over white.
QColor overWhite(const QColor& color, double amount) {
    const auto mix = [amount](int channel) { return qRound(channel * amount + 255 * (1.0 - amount)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

// The whole look as one style sheet. Widgets opt into a look with the dynamic property "role";
// custom-painted widgets read ThemeData's colours instead.
QString styleSheetFor(const QColor& c) {
    const QString primary = c.name();
    const QString hover = c.darker(112).name();
    const QString pressed = c.darker(125).name();
    const QString disabled = overWhite(c, 0.45).name();
    const QString container = overWhite(c, 0.12).name();
    const QString tint = withAlpha(c, 0.08).name(QColor::HexArgb);
    QString css = QStringLiteral(R"(
QWidget { font-family: "Roboto", "Noto Color Emoji"; font-size: 14px; color: #212121; }
QWidget[role="page"] { background: #F5F5F5; }
QWidget[role="whitePage"] { background: #FFFFFF; }
QFrame[role="topbar"] { background: @P; border: none; }
QLabel[role="topbarTitle"] { color: #FFFFFF; font-size: 18px; font-weight: bold; background: transparent; }
QToolButton[role="topbarButton"] { background: transparent; border: none; border-radius: 18px; padding: 6px; }
QToolButton[role="topbarButton"]:hover { background: rgba(255, 255, 255, 0.16); }
QFrame[role="whiteBar"] { background: #FFFFFF; border: none; border-bottom: 1px solid #E0E0E0; }
QFrame[role="card"] { background: #FFFFFF; border: 1px solid #E0E0E0; border-radius: 8px; }
QFrame[role="card"] QLabel { border: none; background: transparent; }
QFrame[role="raisedCard"] { background: #FFFFFF; border: none; border-radius: 24px; }
QFrame[role="raisedCard"] QLabel { background: transparent; }
QFrame[role="band"] { background: #FAFAFA; border: none; }
QFrame[role="divider"] { background: #E0E0E0; border: none; max-height: 1px; min-height: 1px; }
QFrame[role="vdivider"] { background: #E0E0E0; border: none; max-width: 1px; min-width: 1px; }
QLabel[role="title"] { font-size: 28px; font-weight: bold; color: #333333; }
QLabel[role="subtitle"] { font-size: 14px; color: #757575; }
QLabel[role="muted"] { color: #757575; }
QLabel[role="sectionTitle"] { font-size: 14px; font-weight: bold; color: #757575; }
QLabel[role="fieldError"] { color: #D32F2F; font-size: 12px; padding-left: 12px; }
QLabel[role="pill"] { color: @P; background: @C; border-radius: 12px; padding: 4px 12px; font-weight: bold; }
QPushButton { font-weight: 500; }
QPushButton[role="primary"] { background: @P; color: #FFFFFF; border: none; border-radius: 8px; padding: 10px 20px; }
QPushButton[role="primary"]:hover { background: @H; }
QPushButton[role="primary"]:pressed { background: @D; }
QPushButton[role="primary"]:disabled { background: @X; color: #FFFFFF; }
QPushButton[role="primary"][big="true"] { border-radius: 12px; font-size: 16px; font-weight: bold; }
QPushButton[role="text"] { background: transparent; color: @P; border: none; padding: 6px 8px; }
QPushButton[role="text"]:hover { background: rgba(0, 0, 0, 0.04); border-radius: 6px; }
QPushButton[role="text"]:disabled { color: #BDBDBD; }
QPushButton[role="greyText"] { background: transparent; color: #757575; border: none; padding: 6px 8px; }
QPushButton[role="greyText"]:hover { background: rgba(0, 0, 0, 0.04); border-radius: 6px; }
QPushButton[role="blueText"] { background: transparent; color: #1976D2; border: none; padding: 6px 10px; }
QPushButton[role="blueText"]:hover { background: rgba(25, 118, 210, 0.08); border-radius: 6px; }
QPushButton[role="redText"] { background: transparent; color: #D32F2F; border: none; padding: 6px 10px; }
QPushButton[role="redText"]:hover { background: rgba(211, 47, 47, 0.08); border-radius: 6px; }
QPushButton[role="danger"] { background: #D32F2F; color: #FFFFFF; border: none; border-radius: 8px; padding: 8px 18px; }
QPushButton[role="danger"]:hover { background: #B71C1C; }
QPushButton[role="warning"] { background: #F57C00; color: #FFFFFF; border: none; border-radius: 8px; padding: 8px 18px; }
QPushButton[role="warning"]:hover { background: #E65100; }
QPushButton[role="outlined"] { background: #FFFFFF; color: #424242; border: 1px solid #DADCE0; border-radius: 8px; padding: 10px 16px; }
QPushButton[role="outlined"]:hover { background: #F8F9FA; }
QPushButton[role="outlined"]:disabled { color: #BDBDBD; }
QPushButton[role="genero"] { background: #EEEEEE; color: #757575; border: 1px solid #EEEEEE; border-radius: 12px; padding: 12px; font-size: 15px; }
QPushButton[role="genero"][selected="true"] { background: @P; color: #FFFFFF; border-color: @P; }
QToolButton[role="icon"] { background: transparent; border: none; border-radius: 16px; padding: 4px; }
QToolButton[role="icon"]:hover { background: rgba(0, 0, 0, 0.06); }
QLineEdit, QPlainTextEdit, QComboBox { background: #FFFFFF; border: 1px solid #BDBDBD; border-radius: 12px; padding: 10px 12px; selection-background-color: @P; }
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 2px solid @P; padding: 9px 11px; }
QLineEdit[error="true"], QPlainTextEdit[error="true"], QComboBox[error="true"] { border: 2px solid #D32F2F; padding: 9px 11px; }
QLineEdit[leadingIcon="true"], QComboBox[leadingIcon="true"], QPlainTextEdit[leadingIcon="true"] { padding-left: 40px; }
QLineEdit[leadingIcon="true"]:focus, QLineEdit[leadingIcon="true"][error="true"], QComboBox[leadingIcon="true"]:focus, QComboBox[leadingIcon="true"][error="true"], QPlainTextEdit[leadingIcon="true"]:focus, QPlainTextEdit[leadingIcon="true"][error="true"] { padding-left: 39px; }
QLabel[role="fieldLabel"] { color: #616161; font-size: 12px; font-weight: 500; padding-left: 4px; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox QAbstractItemView { background: #FFFFFF; border: 1px solid #E0E0E0; selection-background-color: @C; selection-color: #212121; outline: none; }
QComboBox QAbstractItemView::item { min-height: 32px; padding: 0 8px; color: #212121; }
QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover { background: @C; color: #212121; }
QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid #757575; border-radius: 4px; background: #FFFFFF; }
QCheckBox::indicator:checked { border-color: @P; background: @P; image: url(:/ui/check.svg); }
QCheckBox::indicator:disabled { border-color: #E0E0E0; }
QRadioButton::indicator { width: 14px; height: 14px; border: 2px solid #757575; border-radius: 9px; background: #FFFFFF; }
QRadioButton::indicator:checked { border-color: @P; background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 @P, stop: 0.55 @P, stop: 0.62 #FFFFFF, stop: 1 #FFFFFF); }
QRadioButton::indicator:disabled { border-color: #E0E0E0; background: #FAFAFA; }
QFrame[role="chip"] { background: #FFFFFF; border: 1px solid #E0E0E0; border-radius: 10px; }
QFrame[role="chip"] QComboBox { border: none; background: transparent; padding: 6px 8px; font-size: 13px; font-weight: 600; }
QFrame[role="chip"] QLabel { border: none; background: transparent; font-size: 13px; font-weight: 600; }
QFrame[role="notice"] { background: #FFF3E0; border: 1px solid #FFCC80; border-radius: 10px; }
QFrame[role="notice"] QLabel { color: #E65100; border: none; background: transparent; font-size: 13px; font-weight: 600; }
QFrame[role="listRow"] { background: transparent; border: none; }
QFrame[role="listRow"]:hover { background: rgba(0, 0, 0, 0.04); }
QFrame[role="listRow"][selected="true"] { background: @T; }
QTabWidget::pane { border: none; border-top: 1px solid #E0E0E0; }
QTabBar::tab { background: transparent; color: #757575; padding: 10px 18px; border: none; border-bottom: 3px solid transparent; font-weight: 500; }
QTabBar::tab:selected { color: @P; border-bottom: 3px solid @P; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: rgba(0, 0, 0, 0.25); border-radius: 3px; min-height: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QToolTip { background: #616161; color: #FFFFFF; border: none; padding: 4px 8px; }
QDialog { background: #FFFFFF; }
QCalendarWidget QWidget#qt_calendar_navigationbar { background: @P; }
QCalendarWidget QToolButton { color: #FFFFFF; background: transparent; font-weight: bold; padding: 4px 8px; }
QCalendarWidget QAbstractItemView { selection-background-color: @P; selection-color: #FFFFFF; font-size: 14px; outline: none; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }
QCalendarWidget QToolButton:hover { background: rgba(255, 255, 255, 0.16); border-radius: 6px; }
QCalendarWidget QSpinBox { background: #FFFFFF; color: #212121; border-radius: 4px; padding: 2px 6px; }
)");
    css.replace(QLatin1String("@P"), primary)
        .replace(QLatin1String("@H"), hover)
        .replace(QLatin1String("@D"), pressed)
        .replace(QLatin1String("@X"), disabled)
        .replace(QLatin1String("@C"), container)
        .replace(QLatin1String("@T"), tint);
    return css;
}

QPalette paletteFor(const QColor& c) {
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
    palette.setColor(QPalette::WindowText, QColor(0x21, 0x21, 0x21));
    palette.setColor(QPalette::Text, QColor(0x21, 0x21, 0x21));
    palette.setColor(QPalette::ButtonText, QColor(0x21, 0x21, 0x21));
    palette.setColor(QPalette::Button, QColor(0xF5, 0xF5, 0xF5));
    palette.setColor(QPalette::Highlight, c);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, c);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9E, 0x9E, 0x9E));
    palette.setColor(QPalette::ToolTipBase, QColor(0x61, 0x61, 0x61));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    return palette;
}

} // namespace

AppThemeData::AppThemeData(QString id, QString nombre, QString emoji, QColor color, QString descripcion)
    : m_id(std::move(id))
    , m_nombre(std::move(nombre))
    , m_emoji(std::move(emoji))
    , m_color(color)
    , m_descripcion(std::move(descripcion)) {}

ThemeData AppThemeData::toThemeData() const {
    ThemeData data;
    data.primary = m_color;
    data.onPrimary = Qt::white;
    data.primaryContainer = overWhite(m_color, 0.12);
    data.primaryTint = overWhite(m_color, 0.08);
    data.background = QColor(0xF5, 0xF5, 0xF5);
    data.palette = paletteFor(m_color);
    data.styleSheet = styleSheetFor(m_color);
    return data;
}

const QList<AppThemeData>& AppThemeData::all() {
    static const QList<AppThemeData> themes{
        {QStringLiteral("guinda_nem"), QStringLiteral("Guinda NEM"), QStringLiteral("🏫"), QColor(0x6E182A),
         QStringLiteral("Colores oficiales SEP")},
        {QStringLiteral("azul_oceano"), QStringLiteral("Azul Océano"), QStringLiteral("🌊"), QColor(0x1A4A7A),
         QStringLiteral("Mar y cielo despejado")},
        {QStringLiteral("verde_bosque"), QStringLiteral("Verde Bosque"), QStringLiteral("🌿"),
         QColor(0x1B5E38), QStringLiteral("Naturaleza y calma")},
        {QStringLiteral("morado_real"), QStringLiteral("Morado Real"), QStringLiteral("💜"), QColor(0x4A1A7A),
         QStringLiteral("Creatividad y nobleza")},
        {QStringLiteral("ambar_calido"), QStringLiteral("Ámbar Cálido"), QStringLiteral("🍂"),
         QColor(0x8C4A00), QStringLiteral("Tierra y energía")},
        {QStringLiteral("indigo_noche"), QStringLiteral("Índigo Nocturno"), QStringLiteral("🌙"),
         QColor(0x1A237E), QStringLiteral("Profesionalismo")},
        {QStringLiteral("rosa_primavera"), QStringLiteral("Rosa Primavera"), QStringLiteral("🌸"),
         QColor(0x7A1A4A), QStringLiteral("Optimismo y alegría")},
        {QStringLiteral("turquesa_menta"), QStringLiteral("Turquesa Menta"), QStringLiteral("🏝️"),
         QColor(0x00796B), QStringLiteral("Calma y frescura")},
        {QStringLiteral("esmeralda"), QStringLiteral("Esmeralda"), QStringLiteral("🌲"), QColor(0x0E5A44),
         QStringLiteral("Éxito y esperanza")},
        {QStringLiteral("terracota"), QStringLiteral("Terracota"), QStringLiteral("🧱"), QColor(0xA0402C),
         QStringLiteral("Herencia y calidez")},
        {QStringLiteral("oro_escolar"), QStringLiteral("Oro Escolar"), QStringLiteral("☀️"),
         QColor(0xB58900), QStringLiteral("Brillo e iluminación")},
        {QStringLiteral("naranja_citrico"), QStringLiteral("Naranja Cítrico"), QStringLiteral("🍊"),
         QColor(0xD84315), QStringLiteral("Juventud y entusiasmo")},
        {QStringLiteral("gris_grafito"), QStringLiteral("Gris Grafito"), QStringLiteral("🪨"),
         QColor(0x37474F), QStringLiteral("Elegancia y sobriedad")},
        {QStringLiteral("lavanda"), QStringLiteral("Lavanda"), QStringLiteral("🪻"), QColor(0x5E35B1),
         QStringLiteral("Sabiduría e intuición")},
    };
    return themes;
}

const AppThemeData& AppThemeData::byId(const QString& id) {
    const QList<AppThemeData>& themes = all();
    for (const AppThemeData& theme : themes) {
        if (theme.id() == id)
            return theme;
    }
    return themes.first();
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace tavoru
