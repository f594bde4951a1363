/*
 * Keeps screens in a stacked widget where the highest index is the top. Removal by pop or
 * popToFirst first asks the screen through mayClose, then makes the surviving screen current, and
 * only then discards what leaves. Each change of the stack ends with screenChanged, and newly
 * added screens fade in.
 */
#include "Navigator.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace tavoru {

namespace {
constexpr int kFadeMs = 180;
}

Navigator::Navigator(QWidget* parent)
    : QStackedWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
}

void Navigator::push(QWidget* screen) {
    addWidget(screen);
    setCurrentWidget(screen);
    fadeIn(screen);
    Q_EMIT screenChanged(screen);
}

void Navigator::pop() {
    if (count() <= 1 || !mayClose(widget(count() - 1)))
        return;
    QWidget* leaving = widget(count() - 1);
    setCurrentIndex(count() - 2);
    discard(leaving);
    Q_EMIT screenChanged(currentWidget());
}

void Navigator::popToFirst() {
    if (count() <= 1)
        return;
    // Keep is the number of screens that stay. With four screens and index 2 refusing, keep
    // becomes 3: index 3 goes, 0 to 2 stay, and index 1 is not asked.
    int keep = 1;
    for (int i = count() - 1; i >= 1; --i) {
        if (!mayClose(widget(i))) {
            keep = i + 1;
            break;
        }
    }
    if (keep == count())
        return;
    // The surviving screen is made current first, so that the ones between are not shown in turn
    // as the stack shrinks.
    setCurrentIndex(keep - 1);
    while (count() > keep)
        discard(widget(count() - 1));
    Q_EMIT screenChanged(currentWidget());
}

bool Navigator::mayCloseAll() {
    for (int i = count() - 1; i >= 0; --i) {
        if (!mayClose(widget(i)))
            return false;
    }
    return true;
}

bool Navigator::mayClose(QWidget* screen) {
    // The guard is a plain class beside the widget base, hence dynamic_cast; a screen that does
    // not implement it may always go.
    auto* guard = dynamic_cast<ClosingGuard*>(screen);
    return !guard || guard->canClose();
}

void Navigator::replaceAll(QWidget* screen) {
    QList<QWidget*> old;
    for (int i = 0; i < count(); ++i)
        old.append(widget(i));
    // The new screen goes in before the old ones leave, so the stack never stands empty.
    addWidget(screen);
    setCurrentWidget(screen);
    for (QWidget* leaving : old)
        discard(leaving);
    fadeIn(screen);
    Q_EMIT screenChanged(screen);
}

void Navigator::discard(QWidget* screen) {
    removeWidget(screen);
    // removeWidget leaves the screen a child of the navigator, so it is hidden until the event
    // loop deletes it.
    screen->hide();
    screen->deleteLater();
}

void Navigator::fadeIn(QWidget* screen) {
    // A short fade, like a page transition; the effect is removed at the end because it would
    // otherwise re-render the whole screen through an offscreen buffer on every paint.
    auto* effect = new QGraphicsOpacityEffect(screen);
    effect->setOpacity(0.0);
    screen->setGraphicsEffect(effect);
    // The animation belongs to the effect and the effect to the screen, so removing the effect or
    // deleting the screen frees everything.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(kFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QPropertyAnimation::finished, screen,
                     [screen] { screen->setGraphicsEffect(nullptr); });
    animation->start();
}

} // namespace tavoru
