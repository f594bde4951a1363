#pragma once

#include "TipoDiaEscolar.h"

#include <QDate>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tavoru {

class CalendarioSEP;

// One month of the school calendar: the month's name over a Monday-first grid of its days, each
// tinted by its kind of day as the attendance screens tint them, with the kind's icon in a corner
// and its text as the tooltip. A click on a day emits dayClicked with the keys held.
class CalendarioMesGrid : public QWidget {
    Q_OBJECT
public:
    CalendarioMesGrid(int year, int month, QWidget* parent = nullptr);

    int year() const { return m_first.year(); }
    int month() const { return m_first.month(); }
    // Reads each day's kind and text from `days`.
    void setDays(const CalendarioSEP& days);
    // Outlines the days from `from` to `to` (nothing when either is invalid).
    void setSelection(const QDate& from, const QDate& to);
    // Where `date` is drawn; an empty rectangle for a day of another month.
    QRect cellRect(const QDate& date) const;
    TipoDiaEscolar tipoDia(const QDate& date) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void dayClicked(const QDate& date, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QDate dateAt(const QPoint& point) const;

    QDate m_first;
    QList<TipoDiaEscolar> m_kinds;
    QStringList m_texts;
    QDate m_selectionFrom;
    QDate m_selectionTo;
};

} // namespace tavoru
