#pragma once

#include "Scaffold.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace tavoru {

// One grade of the video library: the periods at the left (opening week, trimesters, closing week)
// and a panel that drills down from a trimester to its formative fields, a field's categories and a
// category's videos. Only reads the catalogue.
class GradeContentPage : public Scaffold {
    Q_OBJECT
public:
    // `grade` is the grade's catalogue object (empty when the catalogue has none).
    GradeContentPage(AppScope& scope, QJsonObject grade, QString gradeTitle, QColor gradeColor,
                     QWidget* parent = nullptr);

private:
    void _onPeriodSelected(const QString& kind, const QJsonValue& periodData, const QString& label);
    void _onCampoSelected(const QJsonObject& campo);
    void _onCategorySelected(const QJsonObject& category);
    void _onBackFromCampo();
    void _onBackFromCategory();
    void _launchUrl(const QString& link);

    void _refresh();
    QWidget* _buildSideList();
    QWidget* _buildPanel();
    QWidget* _buildCampos(const QJsonArray& campos);
    QWidget* _buildCategories(const QJsonArray& categories);
    QWidget* _buildVideos(const QJsonArray& videos, const QColor& color);
    QWidget* _buildHeader(const QString& title, const QString& subtitle, bool withBack);
    QColor _campoColor(const QJsonObject& campo) const;

    QJsonObject m_grade;
    QString m_gradeTitle;
    QColor m_gradeColor;

    // "", "semana_inicio", "semana_cierre" or "trimestre".
    QString _periodKind;
    QJsonValue _periodData;
    QString _periodLabel;
    std::optional<QJsonObject> _selectedCampo;
    std::optional<QJsonObject> _selectedCategory;

    QScrollArea* m_side;
    QScrollArea* m_panel;
};

} // namespace tavoru
