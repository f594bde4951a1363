#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tavoru {

// An icon font whose icons are ligatures ("school", "person", "logout"…), so every screen uses one
// consistent icon set in any colour and size. A font that cannot be loaded, or a name it has no
// ligature for, draws a neutral placeholder: never the name's letters.
class IconFont {
public:
    // Loads the font file (a path or a resource path); logs a warning when it cannot be used.
    static IconFont load(const QString& path);

    bool isValid() const { return !m_family.isEmpty(); }
    QString family() const { return m_family; }
    // True when `name` is drawn by the font as one glyph of its own.
    bool hasIcon(const QString& name) const;
    QPixmap pixmap(const QString& name, const QColor& color, int size) const;

private:
    QString m_family;
    mutable QHash<QString, bool> m_known;
};

// The Material Icons font compiled into this library.
const IconFont& materialIconFont();

QPixmap materialPixmap(const QString& name, const QColor& color, int size = 24);
QIcon materialIcon(const QString& name, const QColor& color, int size = 24);

} // namespace tavoru
