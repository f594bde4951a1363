#pragma once

#include "Alumno.h"

#include <QColor>
#include <QFrame>
#include <QList>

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

private:
    QColor m_color;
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
