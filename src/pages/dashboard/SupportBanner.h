#pragma once

#include <QFrame>

namespace tavoru {

// The light green band inviting the teacher to write to support; its button asks for the chat.
class SupportBanner : public QFrame {
    Q_OBJECT
public:
    explicit SupportBanner(QWidget* parent = nullptr);

Q_SIGNALS:
    void contactRequested();
};

} // namespace tavoru
