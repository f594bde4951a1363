#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

namespace tavoru {

// What the screens draw with: the toolkit palette, the application style sheet and the few colours
// that custom-painted widgets read directly.
struct ThemeData {
    QColor primary;
    QColor onPrimary;        // text and icons on the primary colour
    QColor primaryContainer; // a light tint of the primary colour
    QColor primaryTint;      // the primary colour at 8 % over white, for selected rows
    QColor background;       // page background
    QPalette palette;
    QString styleSheet;
};

// `color` at `alpha` opacity (0 transparent … 1 opaque); `.name(QColor::HexArgb)` gives its
// style-sheet form.
QColor withAlpha(QColor color, double alpha);

// One colour theme: a name, an emoji and the colour from which the whole look is derived.
class AppThemeData {
public:
    AppThemeData(QString id, QString nombre, QString emoji, QColor color, QString descripcion);

    const QString& id() const { return m_id; }
    const QString& nombre() const { return m_nombre; }
    const QString& emoji() const { return m_emoji; }
    const QColor& color() const { return m_color; }
    const QString& descripcion() const { return m_descripcion; }

    ThemeData toThemeData() const;

    // The fourteen themes, in the order of the picker.
    static const QList<AppThemeData>& all();
    // The theme with that identifier, or the first one.
    static const AppThemeData& byId(const QString& id);

private:
    QString m_id;
    QString m_nombre;
    QString m_emoji;
    QColor m_color;
    QString m_descripcion;
};

} // namespace tavoru
