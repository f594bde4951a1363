/*
 * Draws a white rounded card over a blurred shadow that is computed on each resize and kept as a
 * pixmap. resizeEvent rebuilds m_shadow through softShadow, and paintEvent only copies it and
 * fills the card on top, so repaints stay cheap. The constructor, setPadding and both events rely
 * on the same kShadowMargin, and they must keep agreeing or content, card and shadow drift apart.
 */
#include "ElevatedCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vector>

namespace tavoru {

namespace {

// The shadow must stay inside kShadowMargin (22) or the widget's edge cuts it off: three passes of
// radius 5 spread it 15 pixels and the offset adds 6, so it reaches 21 below the card.
constexpr int kShadowOffsetY = 6;
constexpr int kShadowBlurPasses = 3;
constexpr int kShadowBlurRadius = 5; // per pass; three passes come close to a Gaussian
constexpr int kShadowAlpha = 34;

// One running-sum box blur along rows (step 1) or columns (step = width) of an alpha buffer.
void boxBlur(std::vector<int>& alpha, int width, int height, bool horizontal, int radius) {
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    // The blur writes back into alpha, so each line is read from this copy; otherwise later sums
    // would include values already blurred.
    std::vector<int> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const int start = horizontal ? l * width : l;
        for (int i = 0; i < length; ++i)
            line[static_cast<size_t>(i)] = alpha[static_cast<size_t>(start + i * step)];
        const int window = 2 * radius + 1;
        // Starts as the sum centred on index 0, with positions outside the line counted as 0.
        // Moving on from i = 7 at radius 5 drops index 2 and adds index 13, so the cost per pixel
        // doesn't grow with the radius.
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0;
        for (int i = 0; i < length; ++i) {
            alpha[static_cast<size_t>(start + i * step)] = sum / window;
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            if (leaving >= 0)
                sum -= line[static_cast<size_t>(leaving)];
            if (entering < length)
                sum += line[static_cast<size_t>(entering)];
        }
    }
}

QPixmap softShadow(const QSize& size, const QRectF& card) {
    const int width = size.width();
    const int height = size.height();
    if (width <= 0 || height <= 0)
        return {};
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner scope ends the painter before the mask's pixels are read.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, kShadowAlpha));
        painter.drawRoundedRect(card.translated(0, kShadowOffsetY), ElevatedCard::kRadius,
                                ElevatedCard::kRadius);
    }
    std::vector<int> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Copied row by row because QImage pads its scan lines to a multiple of four bytes.
    for (int y = 0; y < height; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y * width + x)] = row[x];
    }
    for (int pass = 0; pass < kShadowBlurPasses; ++pass) {
        boxBlur(alpha, width, height, true, kShadowBlurRadius);
        boxBlur(alpha, width, height, false, kShadowBlurRadius);
    }
    // Black has no colour to premultiply, so the blurred alpha can be stored as it is.
    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(0, 0, 0, alpha[static_cast<size_t>(y * width + x)]);
    }
    return QPixmap::fromImage(shadow);
}

} // namespace

ElevatedCard* ElevatedCard::placeCentred(QWidget* page, int padding, int maxWidth, const QMargins& margins) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* card = new ElevatedCard(padding, maxWidth, content);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The card takes about 100 of every 102 pixels until it hits its maximum width; the equal
    // stretches then share the rest and keep it centred.
    row->addWidget(card, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    scroll->setWidget(content);
    return card;
}

ElevatedCard::ElevatedCard(int padding, int maxWidth, QWidget* parent)
    : QFrame(parent)
    , m_body(new QVBoxLayout(this)) {
    setMaximumWidth(maxWidth + 2 * kShadowMargin);
    setPadding(padding);
    m_body->setSpacing(0);
}

void ElevatedCard::setPadding(int padding) {
    // The layout covers the shadow area too, so a padding of 32 gives margins of 54.
    const int margin = kShadowMargin + padding;
    m_body->setContentsMargins(margin, margin, margin, margin);
}

void ElevatedCard::resizeEvent(QResizeEvent* event) {
    const QRectF card = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    m_shadow = softShadow(size(), card);
    QFrame::resizeEvent(event);
}

void ElevatedCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, m_shadow);
    const QRectF card = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, kRadius, kRadius);
}

} // namespace tavoru
