#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace tavoru {

// The one body of a tab that is rebuilt whole from the holders. A new body takes the old one's place
// and the scroll area around the tab keeps its position; the old body is deleted later, because the
// click that caused the rebuild may still be running inside it.
class RebuiltBody : public QWidget {
public:
    explicit RebuiltBody(QWidget* parent = nullptr);

    void replace(QWidget* body);

private:
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
};

} // namespace tavoru
