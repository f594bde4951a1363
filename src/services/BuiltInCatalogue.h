#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavoru {

// The video catalogue compiled into the program (appData): the fallback of VideotecaService when
// neither a download nor a cached copy is available, and the library's placeholder while it loads.
class BuiltInCatalogue {
public:
    BuiltInCatalogue() = delete;

    // The grade objects, parsed once on first use.
    static const QList<QJsonObject>& appData();
    // The catalogue document as compiled in.
    static QByteArray documentText();

    // The link of every built-in video: a search for its title on the video-sharing service, so no
    // video identifier has to be kept up to date here.
    static QString searchUrl(const QString& title);
};

} // namespace tavoru
