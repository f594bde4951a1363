#pragma once

#include <QObject>

namespace tavoru {

// Common part of the state holders: a busy flag and the change notification that screens observe.
class RecordProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isLoading() const { return m_isLoading; }

Q_SIGNALS:
    // Emitted after every change of the held state.
    void changed();

protected:
    void notify() { Q_EMIT changed(); }

    // Busy and notify, run `read`, not busy and notify. A failing read still clears the busy flag
    // (and notifies) before the failure goes on to the caller.
    template <typename Read> void loading(Read&& read) {
        m_isLoading = true;
        notify();
        try {
            read();
        } catch (...) {
            m_isLoading = false;
            notify();
            throw;
        }
        m_isLoading = false;
        notify();
    }

private:
    bool m_isLoading = false;
};

} // namespace tavoru
