#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavoru {

// The identifier of a video on the video-sharing service, from its long link (a watch page with
// `v=`), its short link (youtu.be/<id>) or an embed/shorts page; none for searches, other hosts and
// anything that is not such a link. Only the identifier's own characters are accepted, since it ends
// up inside the address of a still image.
std::optional<QString> _extractYoutubeId(const QString& link);

// Whether the link may be handed to the system: http or https with a host.
bool isWebLink(const QString& link);

// An ARGB colour written "0xAARRGGBB"; none when the text is not one.
std::optional<quint32> parseArgbHex(const QString& text);

// Columns of the library's grids for the width available to them.
int gradeGridColumns(int width);
int videoGridColumns(int width);
int campoGridColumns(int width);

// The icon of a formative field of the catalogue ("science", "people", anything else a book).
QString campoIconName(const QString& icon);

} // namespace tavoru
