#include "CardClick.h"

#include <QMouseEvent>
#include <QWidget>

namespace tavoru {

CardClick cardClickOf(const QWidget& card, const QEvent& event) {
    if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonRelease)
        return CardClick::Other;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    if (mouse.button() != Qt::LeftButton)
        return CardClick::Other;
    if (event.type() == QEvent::MouseButtonPress)
        return CardClick::Pressed;
    // A press that ends outside the card is a change of mind, not a click.
    return card.rect().contains(card.mapFromGlobal(mouse.globalPosition().toPoint())) ? CardClick::Clicked
                                                                                      : CardClick::Other;
}

} // namespace tavoru
