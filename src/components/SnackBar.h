#pragma once

#include <QColor>
#include <QFrame>

class QLabel;
class QTimer;

namespace tavoru {

enum class SnackKind { Success, Error, Primary, Neutral, Warning, Info };

// The transient message at the bottom of the window. A new message replaces the one shown.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDefaultMs = 4000;

    // `host` is the widget whose bottom edge the message sits on (the window's root).
    explicit SnackBar(QWidget* host);

    void showMessage(const QString& text, SnackKind kind = SnackKind::Neutral, int durationMs = kDefaultMs);
    void setPrimaryColor(const QColor& color) { m_primary = color; }

    // What is shown now; empty when nothing is.
    QString currentText() const;
    SnackKind currentKind() const { return m_kind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_host;
    QLabel* m_label;
    QTimer* m_timer;
    QColor m_primary;
    SnackKind m_kind = SnackKind::Neutral;
};

} // namespace tavoru
