#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace tavoru {

enum class SnackKind { Success, Error, Primary, Neutral, Warning, Info };

// The transient message at the bottom of the window. A new message replaces the one shown.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDefaultMs = 4000;
    // A message the teacher may act on stays long enough to reach its button.
    static constexpr int kWithActionMs = 8000;

    // `host` is the widget whose bottom edge the message sits on (the window's root).
    explicit SnackBar(QWidget* host);

    void showMessage(const QString& text, SnackKind kind = SnackKind::Neutral, int durationMs = kDefaultMs);
    // The same with a button at the right ("Abrir carpeta"): a click hides the message, then runs
    // `action`, which may show another message.
    void showMessage(const QString& text, SnackKind kind, const QString& actionText,
                     std::function<void()> action, int durationMs = kWithActionMs);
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
    QPushButton* m_actionButton;
    std::function<void()> m_action;
    QTimer* m_timer;
    QColor m_primary;
    SnackKind m_kind = SnackKind::Neutral;
};

} // namespace tavoru
