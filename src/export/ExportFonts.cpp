#include "ExportFonts.h"

#include <QFontDatabase>
#include <QString>

#include <stdexcept>

// The fonts live in a static library, whose resource registration the linker would drop unless
// something refers to it.
static void registerExportFontsResource() {
    Q_INIT_RESOURCE(export_fonts);
}

namespace tavoru {

namespace {

// The family the bundled Liberation Sans files registered under.
QString bundledFamily() {
    static const QString family = [] {
        registerExportFontsResource();
        QString name;
        for (const QString& path : {QStringLiteral(":/export/fonts/LiberationSans-Regular.ttf"),
                                    QStringLiteral(":/export/fonts/LiberationSans-Bold.ttf")}) {
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0)
                return QString();
            name = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return name;
    }();
    if (family.isEmpty())
        throw std::runtime_error("no se pudo cargar la fuente del PDF");
    return family;
}

} // namespace

QFont exportFont(qreal pointSize, bool bold) {
    QFont font(bundledFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace tavoru
