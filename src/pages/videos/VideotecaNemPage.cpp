#include "VideotecaNemPage.h"

#include "AppScope.h"
#include "Async.h"
#include "BuiltInCatalogue.h"
#include "GradeContentPage.h"
#include "Navigator.h"
#include "Services.h"
#include "VideoLinks.h"
#include "VideotecaCards.h"
#include "Widgets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavoru {

namespace {

struct GradeStyle {
    const char* title;
    QColor color;
    int art;
};

const GradeStyle kGrades[] = {
    {"1er Grado", QColor(0x8B, 0x2B, 0x3F), 1},
    {"2do Grado", QColor(0xD6, 0xA0, 0x33), 2},
    {"3er Grado", QColor(0x2E, 0x6B, 0x47), 3},
};

struct Featured {
    const char* title;
    QColor color;
};

// Featured videos have no still of their own: their cards draw the placeholder.
const Featured kFeatured[] = {
    {"Estrategias de inicio de ciclo escolar", QColor(0x8B, 0x2B, 0x3F)},
    {"Conocer nuestro territorio (Ejemplo)", QColor(0xD6, 0xA0, 0x33)},
    {"Dinámicas de integración grupal", QColor(0x2E, 0x6B, 0x47)},
};

const QColor kText(0x33, 0x33, 0x33);
const QColor kMuted(0x75, 0x75, 0x75);

} // namespace

VideotecaNemPage::VideotecaNemPage(AppScope& scope, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Dudivuvuz UVO"), Leading::Drawer, parent)
    , _grades(BuiltInCatalogue::appData()) {
    setObjectName(QStringLiteral("videotecaNemPage"));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QWidget;
    auto* centring = new QHBoxLayout(outer);
    centring->setContentsMargins(32, 28, 32, 40);
    auto* content = new QWidget(outer);
    content->setMaximumWidth(1200);
    centring->addWidget(content, 1);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* heading = makeStyledLabel(QStringLiteral("Dudivuvuz UVO"), 30, true, kText);
    heading->setObjectName(QStringLiteral("videotecaHeading"));
    layout->addWidget(heading);
    auto* intro = makeStyledLabel(
        QStringLiteral("Selecciona el grado para explorar los contenidos multimedia."), 16, false, kMuted);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addSpacing(16);

    auto* grades = new CardGrid(gradeGridColumns, 1.2, 24, content);
    grades->setObjectName(QStringLiteral("gradeGrid"));
    for (const GradeStyle& style : kGrades) {
        const QString title = QString::fromUtf8(style.title);
        auto* card = new GradeCard(title, style.color, style.art);
        card->setLoading(true);
        const QColor color = style.color;
        connect(card, &GradeCard::tapped, this, [this, title, color] { _openGrade(title, color); });
        grades->addCard(card);
        m_gradeCards.append(card);
    }
    layout->addWidget(grades);

    layout->addSpacing(32);
    layout->addWidget(makeStyledLabel(QStringLiteral("Videos Destacados"), 24, true, kText));
    auto* featuredIntro = makeStyledLabel(
        QStringLiteral("Recomendaciones para complementar tus clases esta semana."), 16, false, kMuted);
    featuredIntro->setWordWrap(true);
    layout->addWidget(featuredIntro);
    layout->addSpacing(16);
    auto* featured = new CardGrid(gradeGridColumns, 1.1, 24, content);
    featured->setObjectName(QStringLiteral("featuredGrid"));
    for (const Featured& video : kFeatured)
        featured->addCard(new VideoCard(QString::fromUtf8(video.title), std::nullopt, video.color, nullptr));
    layout->addWidget(featured);
    layout->addStretch(1);

    scroll->setWidget(outer);
    setBody(scroll);

    runTask(
        this, scope.services().videoteca.getVideotecaData(),
        [this](QList<QJsonObject> loaded) { _onDataLoaded(std::move(loaded)); },
        [this](const std::exception_ptr& error) {
            // The service answers with a fallback rather than failing; should it fail anyway, the
            // built-in catalogue already shown stays.
            qWarning().noquote() << QStringLiteral("Videoteca: ") + errorText(error);
            _onDataLoaded(BuiltInCatalogue::appData());
        });
}

void VideotecaNemPage::_onDataLoaded(QList<QJsonObject> grades) {
    _grades = std::move(grades);
    _isLoading = false;
    for (GradeCard* card : m_gradeCards)
        card->setLoading(false);
}

void VideotecaNemPage::_openGrade(const QString& title, const QColor& color) {
    if (_isLoading)
        return;
    QJsonObject grade;
    for (const QJsonObject& candidate : _grades) {
        if (candidate.value(QStringLiteral("grade")).toString() == title) {
            grade = candidate;
            break;
        }
    }
    scope().navigator().push(new GradeContentPage(scope(), grade, title, color));
}

} // namespace tavoru
