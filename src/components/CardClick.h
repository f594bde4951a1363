#pragma once

class QEvent;
class QWidget;

namespace tavoru {

// What an event seen by the filter of a clickable card (a school, a group, a student) means.
enum class CardClick {
    Other,   // not a click: the filter lets it through
    Pressed, // a left press: the filter takes it, so the card sees the release
    Clicked, // a left release inside the card: the card's action runs
};

CardClick cardClickOf(const QWidget& card, const QEvent& event);

} // namespace tavoru
