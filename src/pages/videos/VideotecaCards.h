#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class QRectF;

namespace tavoru {

class ThumbnailLoader;

// The illustration of a school grade (1–3), drawn in white and cream over the grade card's colour.
// The artwork is our own, drawn here, under the project's licence.
void paintGradeArt(QPainter& painter, const QRectF& area, int grade);

// A grade of the library: its colour, an illustration (a school icon without one), the title in
// white and a forward arrow. Taps are ignored while the library is loading.
class GradeCard : public QWidget {
    Q_OBJECT
public:
    // `artGrade` 1–3 picks the illustration; none draws the school icon.
    GradeCard(const QString& title, const QColor& color, std::optional<int> artGrade,
              QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setLoading(bool loading);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_title;
    QColor m_color;
    std::optional<int> m_artGrade;
    bool m_loading = false;
};

// A video: its still image (fetched by identifier) or a placeholder with a play symbol on a tint of
// the colour, the title on at most two lines and "Ver online".
class VideoCard : public QWidget {
    Q_OBJECT
public:
    // Without `loader` or `videoId` the card keeps its placeholder.
    VideoCard(const QString& title, std::optional<QString> videoId, const QColor& color,
              ThumbnailLoader* loader, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    bool showsThumbnail() const { return !m_thumbnail.isNull(); }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintPlaceholder(QPainter& painter, const QRectF& area) const;

    QString m_title;
    std::optional<QString> m_videoId;
    QColor m_color;
    QPixmap m_thumbnail;
};

// Cards in rows of equal cells: the number of columns follows the width available, each cell's
// height its width over `ratio`.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    CardGrid(std::function<int(int)> columnsForWidth, double ratio, int spacing, QWidget* parent = nullptr);

    void addCard(QWidget* card);
    int columns() const { return m_columnsForWidth(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::function<int(int)> m_columnsForWidth;
    double m_ratio;
    int m_spacing;
    QList<QWidget*> m_cards;
};

} // namespace tavoru
