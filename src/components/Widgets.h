#pragma once

#include "StyleRole.h"

#include <QColor>
#include <QString>

#include <optional>

class QBoxLayout;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QMargins;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tavoru {

// Small builders for the recurring pieces of the screens; the look comes from the theme's style
// sheet through the "role" property.
void setRole(QWidget* widget, StyleRole role);
// Re-applies the style sheet after a property that selectors read has changed.
void repolish(QWidget* widget);
QLabel* makeLabel(const QString& text, std::optional<StyleRole> role = std::nullopt,
                  QWidget* parent = nullptr);
QLabel* makeStyledLabel(const QString& text, int pixelSize, bool bold, const QColor& color,
                        QWidget* parent = nullptr);
QFrame* makeDivider(QWidget* parent = nullptr);
QFrame* makeCard(QWidget* parent = nullptr);
QPushButton* makeButton(const QString& text, StyleRole role, const QString& iconName = {},
                        QWidget* parent = nullptr);
// A round badge of `diameter` pixels filled with `background`, holding an icon.
QLabel* makeCircleBadge(const QString& iconName, const QColor& iconColor, const QColor& background,
                        int diameter, int iconSize, QWidget* parent = nullptr);
// The "Cancelar" + action row that ends a form dialog: "Cancelar" (object name "cancelarButton")
// rejects the dialog; the action is the default button. Returns the action for the caller to connect.
QPushButton* addDialogActions(QDialog* dialog, QBoxLayout* layout, const QString& actionText,
                              StyleRole actionRole, const QString& actionObjectName);
// An icon alone, as a label.
// A page's scrolling column: at most `maxWidth` wide, centred, inside `margins`. Content goes into
// `layout`.
struct ScrollColumn {
    QScrollArea* scroll;
    QWidget* column;
    QVBoxLayout* layout;
};
ScrollColumn makeScrollColumn(const QString& objectName, int maxWidth, const QMargins& margins);
// Draws the down arrow the application style sheet leaves out of drop-downs.
void addDropDownArrow(QComboBox* combo);
// A drop-down in a scrolling page changes only once clicked: a wheel turned over it while it has no
// focus scrolls the page instead of silently changing the choice.
void passWheelUnlessFocused(QWidget* control);
QLabel* makeIconLabel(const QString& iconName, const QColor& color, int size, QWidget* parent = nullptr);

} // namespace tavoru
