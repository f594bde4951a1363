#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tavoru {

// One shortcut of the tools block; an empty action shows it greyed, as not available yet or, for a
// tool that works on the selected group, as waiting for one.
struct ToolEntry {
    QString label;
    QString icon;
    std::function<void()> action;
    bool needsGroup = false;
};

// "Herramientas" and its tool cards, wrapped in rows.
QWidget* buildTeacherTools(const QList<ToolEntry>& tools, const QColor& primary);
// A 145 × 76 card with the tool's icon and label (two lines at most).
QWidget* buildToolCard(const ToolEntry& tool, const QColor& primary);

} // namespace tavoru
