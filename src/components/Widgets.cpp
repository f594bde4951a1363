#include "Widgets.h"

#include "Icons.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// The down arrow of a drop-down, drawn over its right end: the application style sheet restyles
// the drop-down button without an arrow image.
class DropDownArrow : public QObject {
public:
    explicit DropDownArrow(QComboBox* combo)
        : QObject(combo)
        , m_arrow(new QLabel(combo)) {
        m_arrow->setPixmap(materialPixmap(QStringLiteral("arrow_drop_down"), QColor(0x616161), 24));
        m_arrow->setFixedSize(24, 24);
        m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_arrow->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0;"));
        combo->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            auto* combo = static_cast<QWidget*>(watched);
            m_arrow->move(combo->width() - m_arrow->width() - 10, (combo->height() - m_arrow->height()) / 2);
            m_arrow->raise();
        }
        return false;
    }

private:
    QLabel* m_arrow;
};

// Lets a wheel turned over an unfocused control scroll what contains it: the event is left
// unaccepted, so it goes on to the parents.
class WheelPassesUnlessFocused : public QObject {
public:
    explicit WheelPassesUnlessFocused(QWidget* control)
        : QObject(control) {
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

ScrollColumn makeScrollColumn(const QString& objectName, int maxWidth, const QMargins& margins) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QWidget;
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(margins);
    auto* column = new QWidget(outer);
    column->setMaximumWidth(maxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    outerLayout->addWidget(column, 1);
    scroll->setWidget(outer);
    return {scroll, column, layout};
}

void addDropDownArrow(QComboBox* combo) {
    new DropDownArrow(combo);
}

void passWheelUnlessFocused(QWidget* control) {
    new WheelPassesUnlessFocused(control);
}

void setRole(QWidget* widget, StyleRole role) {
    widget->setProperty("role", QString(styleRoleName(role)));
}

void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QLabel* makeLabel(const QString& text, std::optional<StyleRole> role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    if (role)
        setRole(label, *role);
    return label;
}

QLabel* makeStyledLabel(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: %2; color: %3; background: transparent;")
            .arg(pixelSize)
            .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal"))
            .arg(color.name()));
    return label;
}

QFrame* makeDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    setRole(line, StyleRole::Divider);
    line->setFixedHeight(1);
    return line;
}

QFrame* makeCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    setRole(card, StyleRole::Card);
    return card;
}

QPushButton* makeButton(const QString& text, StyleRole role, const QString& iconName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    setRole(button, role);
    button->setCursor(Qt::PointingHandCursor);
    if (!iconName.isEmpty()) {
        QColor color = Qt::white;
        if (role == StyleRole::BlueText)
            color = QColor(0x1976D2);
        else if (role == StyleRole::RedText)
            color = QColor(0xD32F2F);
        else if (role == StyleRole::GreyText || role == StyleRole::Outlined)
            color = QColor(0x616161);
        else if (role == StyleRole::Text)
            color = button->palette().color(QPalette::Highlight);
        button->setIcon(materialIcon(iconName, color, 18));
        button->setIconSize(QSize(18, 18));
    }
    return button;
}

QLabel* makeCircleBadge(const QString& iconName, const QColor& iconColor, const QColor& background,
                        int diameter, int iconSize, QWidget* parent) {
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(diameter, diameter) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawEllipse(QRectF(0, 0, diameter, diameter));
        const int offset = (diameter - iconSize) / 2;
        painter.drawPixmap(offset, offset, materialPixmap(iconName, iconColor, iconSize));
    }
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setFixedSize(diameter, diameter);
    label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return label;
}

QLabel* makeIconLabel(const QString& iconName, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(materialPixmap(iconName, color, size));
    label->setFixedSize(size, size);
    label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return label;
}

QPushButton* addDialogActions(QDialog* dialog, QBoxLayout* layout, const QString& actionText,
                              StyleRole actionRole, const QString& actionObjectName) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), dialog);
    cancelar->setObjectName(QStringLiteral("cancelarButton"));
    setRole(cancelar, StyleRole::GreyText);
    cancelar->setAutoDefault(false);
    auto* action = new QPushButton(actionText, dialog);
    action->setObjectName(actionObjectName);
    setRole(action, actionRole);
    action->setDefault(true);
    buttons->addWidget(cancelar);
    buttons->addWidget(action);
    layout->addLayout(buttons);
    QObject::connect(cancelar, &QPushButton::clicked, dialog, &QDialog::reject);
    return action;
}

} // namespace tavoru
