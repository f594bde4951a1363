/*
 * Turns icon names into pixmaps by drawing each name as text in an icon font, where a ligature
 * replaces the letters with one glyph. The font is loaded once, on first use, and shared by the
 * material functions. Before drawing, pixmap() asks hasIcon(), which shapes the name and remembers
 * the answer; a failed load or an unknown name leads to the placeholder instead.
 */
#include "Icons.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QTextLayout>

// The font lives in a resource of this static library; the linker drops a resource's registration
// object unless something refers to it, so the library registers it itself before first use.
static void registerComponentResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside
    // tavoru.
    Q_INIT_RESOURCE(components);
}

namespace tavoru {

namespace {

Q_LOGGING_CATEGORY(lcIcons, "tavoru.icons")

QFont iconFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    // A name the font lacks must not be drawn in some other font as plain text.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void drawPlaceholder(QPainter& painter, const QColor& color, int size) {
    QColor outline = color;
    outline.setAlphaF(color.alphaF() * 0.35);
    // For size 24 the inset is 4.8, which leaves a box of 14.4 drawn with a pen 2 wide; the pen
    // never gets thinner than 1.
    const qreal inset = size * 0.2;
    QPen pen(outline, qMax(1.0, size / 12.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size * 0.12,
                            size * 0.12);
}

} // namespace

IconFont IconFont::load(const QString& path) {
    IconFont font;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
        qCWarning(lcIcons) << "Icon font could not be loaded, icons are drawn as placeholders:" << path;
        // The family is still empty here, so isValid() is false and every later pixmap is a
        // placeholder.
        return font;
    }
    font.m_family = families.first();
    return font;
}

bool IconFont::hasIcon(const QString& name) const {
    if (!isValid() || name.isEmpty())
        return false;
    // The remembered answer saves shaping the name on each draw and keeps an unknown name from
    // being logged more than once.
    const auto cached = m_known.constFind(name);
    if (cached != m_known.constEnd())
        return *cached;
    // The name is laid out without being painted, just to count glyphs: a ligature gives exactly
    // one, while a name without one gives a glyph per letter. Glyph index 0 is the font's
    // missing-character glyph, so a lone 0 does not count as an icon.
    QTextLayout layout(name, iconFont(m_family, 24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    bool missing = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        glyphs += run.glyphIndexes().size();
        missing = missing || run.glyphIndexes().contains(0);
    }
    const bool known = glyphs == 1 && !missing;
    if (!known)
        qCWarning(lcIcons) << "No icon named" << name << "in" << m_family;
    m_known.insert(name, known);
    return known;
}

QPixmap IconFont::pixmap(const QString& name, const QColor& color, int size) const {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The backing store is scaled for sharp screens: size 24 at ratio 2 is 48 by 48 real pixels,
    // still addressed as 24 by 24.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (!hasIcon(name)) {
        drawPlaceholder(painter, color, size);
        return pixmap;
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(m_family, size));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pixmap;
}

const IconFont& materialIconFont() {
    // The static is initialised on the first call only, and the resource must be registered before
    // load() can open the font path inside it.
    static const IconFont font = [] {
        registerComponentResources();
        return IconFont::load(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    }();
    return font;
}

QPixmap materialPixmap(const QString& name, const QColor& color, int size) {
    return materialIconFont().pixmap(name, color, size);
}

QIcon materialIcon(const QString& name, const QColor& color, int size) {
    return QIcon(materialPixmap(name, color, size));
}

} // namespace tavoru
