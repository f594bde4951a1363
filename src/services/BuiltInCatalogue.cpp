#include "BuiltInCatalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <stdexcept>

// The resource lives in a static library, whose registration object the linker would drop unless
// something refers to it.
static void registerCatalogueResource() {
    Q_INIT_RESOURCE(videoteca_catalogo);
}

namespace tavoru {

QByteArray BuiltInCatalogue::documentText() {
    static const bool registered = (registerCatalogueResource(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/data/videoteca_catalogo.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("built-in video catalogue resource is missing");
    return file.readAll();
}

const QList<QJsonObject>& BuiltInCatalogue::appData() {
    static const QList<QJsonObject> grades = [] {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(documentText(), &error);
        if (!document.isArray())
            throw std::logic_error("built-in video catalogue is not a JSON array: " +
                                   error.errorString().toStdString());
        QList<QJsonObject> list;
        for (const QJsonValue& grade : document.array())
            list.append(grade.toObject());
        return list;
    }();
    return grades;
}

QString BuiltInCatalogue::searchUrl(const QString& title) {
    // Every byte outside the unreserved set is escaped, so the title reads back exactly.
    return QStringLiteral("https://www.youtube.com/results?search_query=") +
           QString::fromLatin1(QUrl::toPercentEncoding(title));
}

} // namespace tavoru
