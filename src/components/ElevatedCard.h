#pragma once

#include <QFrame>
#include <QMargins>
#include <QPixmap>

class QVBoxLayout;

namespace tavoru {

// A white card with rounded corners and a soft shadow painted around it, so it can fade and move
// as one picture (a graphics effect on it still carries the shadow).
class ElevatedCard : public QFrame {
    Q_OBJECT
public:
    // `maxWidth` is the width of the white card itself; the shadow lies outside it.
    ElevatedCard(int padding, int maxWidth, QWidget* parent = nullptr);

    // A new card centred in a scrolling area that fills `page`; `margins` surround the card.
    static ElevatedCard* placeCentred(QWidget* page, int padding, int maxWidth, const QMargins& margins);

    QVBoxLayout* body() const { return m_body; }
    void setPadding(int padding);

    static constexpr int kShadowMargin = 22;
    static constexpr int kRadius = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_body;
    QPixmap m_shadow;
};

} // namespace tavoru
