#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tavoru {

// The one body of a tab that is rebuilt whole from the holders. A new body takes the old one's place
// and the scroll area around the tab keeps its position; the old body is deleted later, because the
// click that caused the rebuild may still be running inside it.
class RebuiltBody : public QWidget {
public:
    explicit RebuiltBody(std::function<QWidget*()> build, QWidget* parent = nullptr);

    void rebuildNow();
    // Several holders notify for one change (an evidence moved, then its grades reloaded): build
    // once, on the next event-loop turn.
    void scheduleRebuild();

private:
    std::function<QWidget*()> m_build;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
    bool m_pending = false;
};

} // namespace tavoru
