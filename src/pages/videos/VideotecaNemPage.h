#pragma once

#include "Scaffold.h"

#include <QColor>
#include <QJsonObject>
#include <QList>

namespace tavoru {

class GradeCard;

// The video library's start screen: the three grades as cards and a row of featured videos. The
// catalogue is asked for each time the screen is made; until it arrives the grade cards ignore taps.
class VideotecaNemPage : public Scaffold {
    Q_OBJECT
public:
    explicit VideotecaNemPage(AppScope& scope, QWidget* parent = nullptr);

    bool isLoading() const { return _isLoading; }

private:
    void _onDataLoaded(QList<QJsonObject> grades);
    void _openGrade(const QString& title, const QColor& color);

    // Until the download or cache answers, the built-in catalogue stands in.
    QList<QJsonObject> _grades;
    bool _isLoading = true;
    QList<GradeCard*> m_gradeCards;
};

} // namespace tavoru
