#include "Icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

namespace tavoru {

namespace {

QString iconFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

} // namespace

QPixmap materialPixmap(const QString& name, const QColor& color, int size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QFont font(iconFamily());
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pixmap;
}

QIcon materialIcon(const QString& name, const QColor& color, int size) {
    return QIcon(materialPixmap(name, color, size));
}

} // namespace tavoru
