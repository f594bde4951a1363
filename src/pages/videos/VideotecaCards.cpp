/*
 * Paints the library's cards entirely with QPainter and arranges them in a grid that adapts to its
 * width. The paint handlers work out their geometry from the widget's current size and draw back
 * to front: shadow, card body, picture, then text. A change of state ends in update(), and a
 * left-button release comes back out as tapped(). A video card takes its picture from the loader,
 * either at once or later through the loader's signal. CardGrid positions its children itself, so
 * the height it reports to a parent layout has to agree with the positions it assigns.
 */
#include "VideotecaCards.h"

#include "AppThemeData.h"
#include "Icons.h"
#include "ThumbnailLoader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace tavoru {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kCream(255, 243, 214);

// A soft shadow of `color` under a rounded rectangle, as a few widening translucent layers.
void paintSoftShadow(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
    // The painter is left without a pen on return. Both card paint handlers rely on this when they
    // fill the card body straight afterwards.
    painter.setPen(Qt::NoPen);
    // Overlapping layers add up, so the shadow is densest beside the card and fades outwards. With
    // the shift of 3 down, the outermost layer (i = 4) reaches 4 px to the sides, 1 px above and 7
    // px below `rect`. The callers' margins must leave at least that much room inside the widget.
    for (int i = 1; i <= 4; ++i) {
        painter.setBrush(withAlpha(color, 0.06));
        painter.drawRoundedRect(rect.adjusted(-i, -i + 3, i, i + 3), radius + i, radius + i);
    }
}

void paintSeedling(QPainter& painter, const QRectF& a) {
    // `u` is a tenth of the shorter side, and coordinates are multiples of it from the centre, so
    // the drawing scales without distortion in a non-square area. The book and the cap use the
    // same unit.
    const qreal u = std::min(a.width(), a.height()) / 10;
    const QPointF c = a.center();
    // Sun behind the hill.
    painter.setPen(QPen(kCream, u * 0.35, Qt::SolidLine, Qt::RoundCap));
    const QPointF sun(c.x() - u * 3.6, c.y() - u * 3.2);
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * M_PI / 4;
        // Rays run from 1.25u to 1.65u. The round cap adds 0.175u at the inner end, which still
        // leaves a gap of 0.175u to the sun's disc of radius 0.9u.
        painter.drawLine(sun + QPointF(std::cos(angle), std::sin(angle)) * u * 1.25,
                         sun + QPointF(std::cos(angle), std::sin(angle)) * u * 1.65);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCream);
    painter.drawEllipse(sun, u * 0.9, u * 0.9);
    // Hill.
    painter.setBrush(withAlpha(kWhite, 0.35));
    // The ellipse reaches 8.2u below the centre while a square area ends at 5u, so the caller has
    // to clip. Its top lies at 2.2u, just above the stem's foot at 2.4u, which roots the stem in
    // the hill.
    painter.drawEllipse(QPointF(c.x(), c.y() + u * 5.2), u * 5.5, u * 3.0);
    // Stem and two leaves.
    painter.setPen(QPen(kWhite, u * 0.45, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(c.x(), c.y() + u * 2.4), QPointF(c.x(), c.y() - u * 0.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWhite);
    QPainterPath left;
    left.moveTo(c.x(), c.y() + u * 0.4);
    left.cubicTo(c.x() - u * 0.6, c.y() - u * 1.6, c.x() - u * 2.8, c.y() - u * 1.4, c.x() - u * 3.0,
                 c.y() - u * 0.6);
    left.cubicTo(c.x() - u * 2.4, c.y() + u * 0.6, c.x() - u * 0.8, c.y() + u * 0.8, c.x(), c.y() + u * 0.4);
    painter.drawPath(left);
    QPainterPath right;
    right.moveTo(c.x(), c.y() - u * 0.4);
    right.cubicTo(c.x() + u * 0.6, c.y() - u * 2.6, c.x() + u * 2.6, c.y() - u * 2.6, c.x() + u * 2.8,
                  c.y() - u * 1.8);
    right.cubicTo(c.x() + u * 2.2, c.y() - u * 0.4, c.x() + u * 0.8, c.y() - u * 0.2, c.x(), c.y() - u * 0.4);
    painter.setBrush(kCream);
    painter.drawPath(right);
}

void paintOpenBook(QPainter& painter, const QRectF& a) {
    const qreal u = std::min(a.width(), a.height()) / 10;
    const QPointF c = a.center() + QPointF(0, u * 0.6);
    painter.setPen(Qt::NoPen);
    // `side` mirrors the x offsets about the spine, so one outline yields both pages. It runs from
    // the foot of the spine to the outer edge, up, and back to the top of the spine.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(c);
        page.cubicTo(c + QPointF(side * u * 1.5, -u * 1.2), c + QPointF(side * u * 3.5, -u * 1.0),
                     c + QPointF(side * u * 4.2, -u * 0.4));
        page.lineTo(c + QPointF(side * u * 4.2, -u * 4.0));
        page.cubicTo(c + QPointF(side * u * 3.5, -u * 4.6), c + QPointF(side * u * 1.5, -u * 4.8),
                     c + QPointF(0, -u * 3.6));
        page.closeSubpath();
        painter.setBrush(side < 0 ? kWhite : kCream);
        painter.drawPath(page);
    }
    // Lines of text on both pages.
    painter.setPen(QPen(withAlpha(QColor(0, 0, 0), 0.18), u * 0.22, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
        for (int line = 0; line < 3; ++line) {
            // The lines sit 3.1u, 2.3u and 1.5u above the foot of the spine.
            const qreal y = c.y() - u * (3.1 - line * 0.8);
            painter.drawLine(QPointF(c.x() + side * u * 0.9, y),
                             QPointF(c.x() + side * u * 3.3, y + u * 0.1));
        }
    }
    // Pencil across the lower right.
    painter.save();
    // Moving the origin first lets the pencil be described lying flat along the x axis. Since y
    // grows downwards, the negative angle turns its tip up to the right. The body ends at 1.2u,
    // exactly where the tip begins.
    painter.translate(c + QPointF(u * 2.6, u * 1.6));
    painter.rotate(-35);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCream);
    painter.drawRoundedRect(QRectF(-u * 2.4, -u * 0.4, u * 3.6, u * 0.8), u * 0.2, u * 0.2);
    painter.setBrush(kWhite);
    QPolygonF tip;
    tip << QPointF(u * 1.2, -u * 0.4) << QPointF(u * 2.0, 0) << QPointF(u * 1.2, u * 0.4);
    painter.drawPolygon(tip);
    painter.restore();
}

// Uses the painter's current pen and brush, so the caller sets both beforehand.
void paintStar(QPainter& painter, const QPointF& centre, qreal radius) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer radius and odd ones at 45% of it. Starting at -90 degrees
        // and stepping by 36 puts the first point straight up and gives five tips.
        const qreal r = i % 2 == 0 ? radius : radius * 0.45;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(std::cos(angle), std::sin(angle)) * r;
    }
    painter.drawPolygon(star);
}

void paintCap(QPainter& painter, const QRectF& a) {
    const qreal u = std::min(a.width(), a.height()) / 10;
    const QPointF c = a.center() + QPointF(0, -u * 0.4);
    painter.setPen(Qt::NoPen);
    // Crown under the board.
    painter.setBrush(kCream);
    QPainterPath crown;
    // The crown's top edge, at 0.6u, disappears under the board painted next: at x = 2.4u the
    // board's lower edge lies at about 0.91u.
    crown.moveTo(c + QPointF(-u * 2.4, u * 0.6));
    crown.lineTo(c + QPointF(-u * 2.4, u * 2.4));
    crown.cubicTo(c + QPointF(-u * 1.2, u * 3.4), c + QPointF(u * 1.2, u * 3.4),
                  c + QPointF(u * 2.4, u * 2.4));
    crown.lineTo(c + QPointF(u * 2.4, u * 0.6));
    crown.closeSubpath();
    painter.drawPath(crown);
    // The board.
    painter.setBrush(kWhite);
    QPolygonF board;
    board << c + QPointF(0, -u * 2.0) << c + QPointF(u * 4.4, 0) << c + QPointF(0, u * 2.0)
          << c + QPointF(-u * 4.4, 0);
    painter.drawPolygon(board);
    // Tassel.
    painter.setPen(QPen(kCream, u * 0.3, Qt::SolidLine, Qt::RoundCap));
    // The cord runs from the middle of the board to just past its edge, then hangs straight down
    // to the knot.
    painter.drawLine(c, c + QPointF(u * 3.2, u * 0.6));
    painter.drawLine(c + QPointF(u * 3.2, u * 0.6), c + QPointF(u * 3.2, u * 2.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCream);
    painter.drawEllipse(c + QPointF(u * 3.2, u * 2.8), u * 0.45, u * 0.45);
    painter.setBrush(kWhite);
    paintStar(painter, c + QPointF(-u * 3.8, -u * 2.8), u * 0.8);
    painter.setBrush(kCream);
    paintStar(painter, c + QPointF(u * 3.6, -u * 3.0), u * 0.55);
}

// Breaks `text` into at most `maxLines` lines of `width`, the last cut with an ellipsis.
QStringList wrapLines(const QString& text, const QFont& font, qreal width, int maxLines) {
    // `maxLines` must be at least 1. With 0 the test for the last line never matches and the text
    // is wrapped without a limit.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the line's start and length are read, because it decides
        // where the text breaks.
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last permitted line takes all the remaining text, not just what the layout would
            // put there. elidedText() returns it unchanged if it fits, so the ellipsis appears
            // only when something is cut.
            lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

void paintGradeArt(QPainter& painter, const QRectF& area, int grade) {
    // The helpers change pen and brush freely; saving here keeps those changes and the render hint
    // from the caller. Grades other than 1 and 2 all get the cap.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (grade == 1)
        paintSeedling(painter, area);
    else if (grade == 2)
        paintOpenBook(painter, area);
    else
        paintCap(painter, area);
    painter.restore();
}

GradeCard::GradeCard(const QString& title, const QColor& color, std::optional<int> artGrade, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_color(color)
    , m_artGrade(artGrade) {
    setObjectName(QStringLiteral("gradeCard"));
    setProperty("title", title);
    // The title is painted rather than held in a child label, so assistive tools need it supplied
    // here.
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(180);
}

void GradeCard::setLoading(bool loading) {
    // The flag has two readers: paintEvent() draws a veil over the card, and mouseReleaseEvent()
    // drops taps.
    m_loading = loading;
    setCursor(loading ? Qt::BusyCursor : Qt::PointingHandCursor);
    update();
}

void GradeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(6, 4, -6, -10);
    constexpr qreal radius = 20;
    paintSoftShadow(painter, card, radius, m_color);
    painter.setBrush(withAlpha(m_color, 0.9));
    painter.drawRoundedRect(card, radius, radius);

    // The artwork on a lighter panel, the title strip below it.
    const qreal strip = std::max<qreal>(56, card.height() * 0.22);
    const QRectF art = card.adjusted(16, 16, -16, -strip);
    painter.setBrush(withAlpha(kWhite, 0.16));
    painter.drawRoundedRect(art, 14, 14);
    if (m_artGrade) {
        QPainterPath artClip;
        artClip.addRoundedRect(art, 14, 14);
        painter.save();
        // Keeps artwork that spills over its area, such as the seedling's hill, inside the panel's
        // rounded corners. The surrounding save and restore lift the clip again before the title
        // is drawn.
        painter.setClipPath(artClip);
        paintGradeArt(painter, art, *m_artGrade);
        painter.restore();
    } else {
        const int size = static_cast<int>(std::min(art.width(), art.height()) * 0.6);
        const QPixmap school = materialPixmap(QStringLiteral("school"), kWhite, size);
        painter.drawPixmap(QPointF(art.center().x() - size / 2.0, art.center().y() - size / 2.0), school);
    }

    QFont titleFont = font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(kWhite);
    // The title area ends 60 px before the card's right edge and the arrow's circle begins 50 px
    // before it, leaving 10 px between them.
    const QRectF titleRect(card.left() + 20, art.bottom(), card.width() - 80, strip);
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, m_title);

    const QPointF arrowCentre(card.right() - 34, art.bottom() + strip / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(kWhite, 0.25));
    painter.drawEllipse(arrowCentre, 16, 16);
    painter.drawPixmap(arrowCentre - QPointF(10, 10),
                       materialPixmap(QStringLiteral("arrow_forward"), kWhite, 20));

    if (m_loading) {
        // Drawn last so that the veil also covers the title and arrow. The pen is still off from
        // the arrow's circle, so no outline appears.
        painter.setBrush(withAlpha(kWhite, 0.45));
        painter.drawRoundedRect(card, radius, radius);
    }
}

void GradeCard::mouseReleaseEvent(QMouseEvent* event) {
    // Testing the position lets the user cancel a press by dragging off the card before releasing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_loading)
        Q_EMIT tapped();
}

VideoCard::VideoCard(const QString& title, std::optional<QString> videoId, const QColor& color,
                     ThumbnailLoader* loader, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_videoId(std::move(videoId))
    , m_color(color) {
    setObjectName(QStringLiteral("videoCard"));
    setProperty("title", title);
    setAccessibleName(title);
    setToolTip(title);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(150);
    // Tests the member because `videoId` has been moved from, and a moved-from optional that held
    // a value still reports one.
    if (loader && m_videoId) {
        m_thumbnail = loader->thumbnail(*m_videoId);
        if (m_thumbnail.isNull()) {
            // Passing `this` as context ends the connection when the card is destroyed. The
            // captured loader is also the sender, so it exists whenever the lambda runs.
            connect(loader, &ThumbnailLoader::thumbnailReady, this, [this, loader](const QString& id) {
                // The signal also announces other videos' pictures, so each card filters by its
                // own identifier. Dereferencing is valid because the connection is made only when
                // an identifier is present.
                if (id != *m_videoId)
                    return;
                m_thumbnail = loader->thumbnail(id);
                update();
            });
        }
    }
}

void VideoCard::paintPlaceholder(QPainter& painter, const QRectF& area) const {
    painter.fillRect(area, withAlpha(m_color, 0.10));
    // Two soft circles give the flat tint some depth.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(m_color, 0.08));
    // Both circles are centred on or near the area's edges and extend beyond it; the clip set in
    // paintEvent() cuts them off.
    painter.drawEllipse(QPointF(area.left() + area.width() * 0.12, area.bottom()), area.height() * 0.55,
                        area.height() * 0.55);
    painter.drawEllipse(QPointF(area.right(), area.top() + area.height() * 0.1), area.height() * 0.45,
                        area.height() * 0.45);
    const qreal r = std::min(area.width(), area.height()) * 0.22;
    painter.setBrush(m_color);
    painter.drawEllipse(area.center(), r, r);
    QPolygonF play;
    // The triangle reaches further right than left because its mass lies towards the flat side.
    // This puts its centre of gravity within about 0.05r of the circle's centre.
    play << area.center() + QPointF(-r * 0.32, -r * 0.45) << area.center() + QPointF(r * 0.5, 0)
         << area.center() + QPointF(-r * 0.32, r * 0.45);
    painter.setBrush(kWhite);
    painter.drawPolygon(play);
}

void VideoCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = QRectF(rect()).adjusted(4, 2, -4, -8);
    constexpr qreal radius = 16;
    paintSoftShadow(painter, card, radius, QColor(0, 0, 0));
    painter.setBrush(kWhite);
    painter.drawRoundedRect(card, radius, radius);

    QPainterPath clip;
    clip.addRoundedRect(card, radius, radius);
    const QRectF thumb(card.left(), card.top(), card.width(), card.height() * 3 / 5);
    painter.save();
    painter.setClipPath(clip);
    // Intersecting with the rounded card path leaves the picture round at its top corners and
    // straight at the bottom. Without IntersectClip the rectangle would replace the path and the
    // top corners would be square.
    painter.setClipRect(thumb, Qt::IntersectClip);
    if (!m_thumbnail.isNull()) {
        // Scales the picture to cover the area, keeping its proportions and letting the excess be
        // clipped. A 320x180 image in a 200x150 area becomes 266x150, centred with 33 px cut off
        // on each side.
        const QSize covered =
            m_thumbnail.size().scaled(thumb.size().toSize(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(thumb.center().x() - covered.width() / 2.0,
                            thumb.center().y() - covered.height() / 2.0, covered.width(), covered.height());
        painter.drawPixmap(target, m_thumbnail, QRectF(m_thumbnail.rect()));
        painter.fillRect(thumb, withAlpha(QColor(0, 0, 0), 0.2));
        const qreal r = std::min(thumb.width(), thumb.height()) * 0.2;
        painter.setPen(QPen(kWhite, 3));
        painter.setBrush(withAlpha(QColor(0, 0, 0), 0.35));
        painter.drawEllipse(thumb.center(), r, r);
        QPolygonF play;
        play << thumb.center() + QPointF(-r * 0.32, -r * 0.45) << thumb.center() + QPointF(r * 0.5, 0)
             << thumb.center() + QPointF(-r * 0.32, r * 0.45);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kWhite);
        painter.drawPolygon(play);
    } else {
        paintPlaceholder(painter, thumb);
    }
    // Lifts the clip to the picture area; otherwise the title and footer below it would not show.
    painter.restore();

    // Title and "Ver online" below the picture.
    const QRectF text = QRectF(card.left(), thumb.bottom(), card.width(), card.bottom() - thumb.bottom())
                            .adjusted(14, 8, -14, -8);
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    const QFontMetricsF titleMetrics(titleFont);
    const QStringList lines = wrapLines(m_title, titleFont, text.width(), 2);
    painter.setFont(titleFont);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    // drawText() with a point takes the baseline, not the top, hence the ascent for the first
    // line.
    qreal y = text.top() + titleMetrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(QPointF(text.left(), y), line);
        y += titleMetrics.lineSpacing();
    }
    QFont small = font();
    small.setPixelSize(12);
    painter.setFont(small);
    // Anchored to the bottom, so the footer stays in place whether the title takes one line or
    // two. The 20 px indent holds the 16 px icon and a 4 px gap.
    const QRectF footer(text.left() + 20, text.bottom() - 18, text.width() - 20, 18);
    painter.drawPixmap(QPointF(text.left(), footer.top() + 1),
                       materialPixmap(QStringLiteral("smart_display"), m_color, 16));
    painter.setPen(QColor(0x75, 0x75, 0x75));
    painter.drawText(footer, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Ver online"));
}

void VideoCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

// `columnsForWidth` must hold a callable, since it is invoked during layout, and `ratio` (width
// over height) must be positive because it is a divisor.
CardGrid::CardGrid(std::function<int(int)> columnsForWidth, double ratio, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_columnsForWidth(std::move(columnsForWidth))
    , m_ratio(ratio)
    , m_spacing(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Together with hasHeightForWidth() this tells a parent layout that the height depends on the
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::addCard(QWidget* card) {
    // The grid becomes the card's owner. It keeps plain pointers and has no way to remove one, so
    // a card must not be deleted elsewhere while the grid is in use.
    card->setParent(this);
    m_cards.append(card);
    // setParent() hides a widget, so the card has to be shown explicitly.
    card->show();
    updateGeometry();
    // Positions the cards right away, as no resize event follows if the grid's size stays the
    // same.
    place();
}

int CardGrid::heightForWidth(int width) const {
    // Without this an empty grid would have zero rows and report a height of minus one spacing.
    if (m_cards.isEmpty())
        return 0;
    const int columns = std::max(1, m_columnsForWidth(width));
    // Division rounded up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows. With width 620, spacing
    // 10 and ratio 1.25, cells are 200 by 160 and the total is 3 * 160 + 2 * 10 = 500.
    const int rows = (static_cast<int>(m_cards.size()) + columns - 1) / columns;
    const double cellWidth = (width - (columns - 1) * m_spacing) / static_cast<double>(columns);
    const int cellHeight = static_cast<int>(std::lround(cellWidth / m_ratio));
    return rows * cellHeight + (rows - 1) * m_spacing;
}

QSize CardGrid::sizeHint() const {
    // 600 is only a nominal width; the height is worked out to match it.
    return {600, heightForWidth(600)};
}

QSize CardGrid::minimumSizeHint() const {
    return {200, 0};
}

void CardGrid::resizeEvent(QResizeEvent*) {
    place();
}

void CardGrid::place() {
    // Columns and cell size must be computed exactly as in heightForWidth(), or the last row would
    // be cut off or leave a gap below. The lower bound of 1 prevents a division by zero.
    const int columns = std::max(1, m_columnsForWidth(width()));
    const double cellWidth = (width() - (columns - 1) * m_spacing) / static_cast<double>(columns);
    const int cellHeight = static_cast<int>(std::lround(cellWidth / m_ratio));
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        // Rounding each position from the fractional cell width stops errors from building up
        // along a row, and truncating the card's width keeps it within the grid. At width 400 with
        // 3 columns and spacing 10, cells are 126.67 wide: cards start at 0, 137 and 273, each 126
        // wide, and the last ends at 399.
        const int x = static_cast<int>(std::lround(column * (cellWidth + m_spacing)));
        m_cards.at(i)->setGeometry(x, row * (cellHeight + m_spacing), static_cast<int>(cellWidth),
                                   cellHeight);
    }
}

} // namespace tavoru
