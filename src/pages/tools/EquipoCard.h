#pragma once

#include "Alumno.h"

#include <QColor>
#include <QFrame>
#include <QList>

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tavoru {

// One generated team: a header tinted with its colour (number badge, name, member count) above the
// list of its members, each with a small avatar.
class EquipoCard : public QFrame {
    Q_OBJECT
public:
    EquipoCard(int index, const QString& nombre, const QColor& color, const QList<Alumno>& miembros,
               QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Narrow cards (four columns on a small window) get smaller type and margins, so names still fit.
    void setCompact(bool compact);

    QColor m_color;
    std::optional<bool> m_compact;
    QLabel* m_badge;
    QLabel* m_name;
    QHBoxLayout* m_header;
    QVBoxLayout* m_members;
    QList<QLabel*> m_memberNames;
};

// The team cards in rows: one column per team up to three, three up to six, then four; every card
// 0.85 times as wide as it is tall, 16 px apart.
class EquiposGrid : public QWidget {
    Q_OBJECT
public:
    explicit EquiposGrid(QWidget* parent = nullptr);

    void addCard(EquipoCard* card);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columns() const;
    QSize cardSize(int width) const;
    int heightFor(int width) const;

    QList<EquipoCard*> m_cards;
};

} // namespace tavoru
