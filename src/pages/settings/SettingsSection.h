#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace tavoru {

// A section of the settings: its upper-case title above a white rounded card whose rows are divided
// by thin lines.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSection(const QString& title, QWidget* parent = nullptr);

    // Appends a row to the card, after a divider when it is not the first.
    void addRow(QWidget* row);

private:
    QVBoxLayout* m_card;
    int m_rows = 0;
};

// A row of a settings card: a round tinted icon, a bold title over a grey subtitle, and a trailing
// widget at the right (a chevron when the row is clickable and has none). Clicking an enabled,
// clickable row anywhere emits clicked(); a disabled row is drawn faded.
class SettingsTile : public QFrame {
    Q_OBJECT
public:
    SettingsTile(const QString& iconName, const QColor& color, const QString& title, const QString& subtitle,
                 QWidget* trailing = nullptr, bool clickable = true, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);
    // Red entries (the destructive ones) show their title in their colour.
    void setTitleColor(const QColor& color);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyEnabledLook();

    bool m_clickable;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    QString m_iconName;
    QColor m_color;
    QColor m_titleColor{0x212121};
};

} // namespace tavoru
