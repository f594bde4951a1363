/*
 * Shows the videos of one grade, read from a JSON object, with a list of periods on the left and a
 * panel on the right. A trimester opens step by step, from subjects to categories to videos, while
 * the opening and closing weeks list their videos at once. The current place is held in the period
 * fields and two optional selections. Click handlers change those fields and call _refresh, which
 * rebuilds both sides from them, so no widget is updated in place. The selections are nested, so
 * choosing something higher up clears what lies below it.
 */
#include "GradeContentPage.h"

#include "AppScope.h"
#include "DialogService.h"
#include "Icons.h"
#include "SnackBar.h"
#include "TopBar.h"
#include "VideoLinks.h"
#include "VideotecaCards.h"
#include "Widgets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// The two week names serve both as keys in the grade's JSON and as period kinds. The third is only
// a kind: the trimesters are read from the key "trimesters".
const QString kInicio = QStringLiteral("semana_inicio");
const QString kCierre = QStringLiteral("semana_cierre");
const QString kTrimestre = QStringLiteral("trimestre");
const QColor kText(0x33, 0x33, 0x33);
const QColor kMuted(0x75, 0x75, 0x75);

// A resizable content widget follows the viewport's width, so wrapped labels and stretches work
// without a horizontal bar.
QScrollArea* makeScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// Labels inside a card button must let the click reach the button.
QLabel* passive(QLabel* label) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Stands in for an empty list of subjects, categories or videos. It has no parent until the caller
// puts it in a layout.
QLabel* proximamente() {
    auto* label = makeStyledLabel(QStringLiteral("Próximamente"), 18, true, kMuted);
    label->setObjectName(QStringLiteral("proximamente"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(160);
    return label;
}

// A white card that is one big button: an icon badge, a name and a forward arrow.
QPushButton* makeTapCard(const QString& objectName, const QString& iconName, const QColor& color,
                         const QString& name) {
    auto* card = new QPushButton;
    card->setObjectName(objectName);
    card->setProperty("name", name);
    card->setCursor(Qt::PointingHandCursor);
    // HexArgb keeps the alpha of the hover tint; a plain name() would drop it and fill the card
    // with the solid colour. The rules select by object name, so objectName has to be usable as a
    // style sheet identifier.
    card->setStyleSheet(QStringLiteral("QPushButton#%1 { background: #FFFFFF; border: 1px solid #E6E6E6;"
                                       " border-radius: 16px; }"
                                       "QPushButton#%1:hover { border: 2px solid %2; background: %3; }")
                            .arg(objectName, color.name(), withAlpha(color, 0.04).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);
    QLabel* badge = makeCircleBadge(iconName, color, withAlpha(color, 0.12), 56, 30);
    row->addWidget(passive(badge));
    QLabel* title = passive(makeStyledLabel(name, 17, true, kText));
    title->setWordWrap(true);
    // The stretch gives the name all the spare width, which pushes the arrow to the right edge.
    row->addWidget(title, 1);
    row->addWidget(passive(makeIconLabel(QStringLiteral("arrow_forward_ios"), color, 20)));
    return card;
}

} // namespace

// The base class is initialised first, so it reads gradeTitle before the member below moves it
// away. Both scroll areas exist before the body is laid out, and the closing _refresh gives them
// their first content.
GradeContentPage::GradeContentPage(AppScope& scope, QJsonObject grade, QString gradeTitle, QColor gradeColor,
                                   QWidget* parent)
    : Scaffold(scope, gradeTitle, Leading::Back, parent)
    , m_grade(std::move(grade))
    , m_gradeTitle(std::move(gradeTitle))
    , m_gradeColor(std::move(gradeColor))
    , m_side(makeScroll(this))
    , m_panel(makeScroll(this)) {
    setObjectName(QStringLiteral("gradeContentPage"));
    // The role selector limits the colour to the bar itself; a bare background rule would also
    // reach its child widgets.
    topBar()->setStyleSheet(
        QStringLiteral("QFrame[role=\"topbar\"] { background: %1; }").arg(m_gradeColor.name()));

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_side->setObjectName(QStringLiteral("periodList"));
    m_side->setFixedWidth(320);
    // The second selector matches the viewport's child, which is the content widget, so each list
    // that _refresh puts in turns white without a style of its own.
    m_side->setStyleSheet(QStringLiteral("QScrollArea#periodList, QScrollArea#periodList > QWidget > QWidget"
                                         " { background: #FFFFFF; }"));
    row->addWidget(m_side);
    auto* line = new QFrame(body);
    setRole(line, StyleRole::Vdivider);
    row->addWidget(line);
    m_panel->setObjectName(QStringLiteral("contentPanel"));
    row->addWidget(m_panel, 1);
    setBody(body);
    _refresh();
}

// periodData is an array of videos for the two weeks and a whole object for a trimester; kind
// tells _buildPanel which one to read. The subject and category belong to the previous period, so
// both are dropped before the rebuild.
void GradeContentPage::_onPeriodSelected(const QString& kind, const QJsonValue& periodData,
                                         const QString& label) {
    _periodKind = kind;
    _periodData = periodData;
    _periodLabel = label;
    _selectedCampo.reset();
    _selectedCategory.reset();
    _refresh();
}

// The argument refers to the copy held by the clicked card's lambda, and it is stored before
// _refresh replaces that card. A category of another subject must not survive the change.
void GradeContentPage::_onCampoSelected(const QJsonObject& campo) {
    _selectedCampo = campo;
    _selectedCategory.reset();
    _refresh();
}

// The subject stays selected because the video panel takes its colour and part of its subtitle
// from it.
void GradeContentPage::_onCategorySelected(const QJsonObject& category) {
    _selectedCategory = category;
    _refresh();
}

// Reached from the back button only when no category is selected, so clearing the subject is
// enough to show the subject list of the same period.
void GradeContentPage::_onBackFromCampo() {
    _selectedCampo.reset();
    _refresh();
}

// Leaves the subject in place, so the panel returns to its categories.
void GradeContentPage::_onBackFromCategory() {
    _selectedCategory.reset();
    _refresh();
}

// A link that fails the web check never gets to openExternalUrl, because && stops there. A refused
// link and a failed opening end the same way, with a log line and an error message showing the
// link as it was received.
void GradeContentPage::_launchUrl(const QString& link) {
    // Links come from downloaded data: only web links reach the system's handler.
    if (isWebLink(link) && scope().dialogs().openExternalUrl(QUrl(link.trimmed())))
        return;
    qWarning().noquote() << QStringLiteral("Could not launch ") + link;
    scope().snackBar().showMessage(QStringLiteral("Could not open video: ") + link, SnackKind::Error);
}

// The order matters: setWidget would delete the previous content at once, together with the button
// whose click is still being handled. Taking it out first hands it over to deleteLater. On the
// first call, from the constructor, there is nothing to take.
void GradeContentPage::_refresh() {
    // Replacing the widgets deletes the old ones later: this may run from one of their own clicks.
    if (QWidget* old = m_side->takeWidget())
        old->deleteLater();
    m_side->setWidget(_buildSideList());
    if (QWidget* old = m_panel->takeWidget())
        old->deleteLater();
    m_panel->setWidget(_buildPanel());
}

// Lists the opening week, the trimesters and the closing week in that order. A week without videos
// gets no entry, while the trimester heading is shown even when a placeholder has to follow it.
QWidget* GradeContentPage::_buildSideList() {
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(12, 16, 12, 16);
    layout->setSpacing(4);

    // The highlight is fixed when the entry is built. A click changes it only through _refresh,
    // which builds the whole list again from the new selection.
    auto addEntry = [&](const QString& iconName, const QString& label, bool selected,
                        std::function<void()> action) {
        auto* entry = new QPushButton(label);
        entry->setObjectName(QStringLiteral("periodEntry"));
        entry->setProperty("period", label);
        entry->setProperty("selected", selected);
        entry->setCursor(Qt::PointingHandCursor);
        const QColor ink = selected ? m_gradeColor : QColor(0x42, 0x42, 0x42);
        entry->setIcon(materialIcon(iconName, selected ? m_gradeColor : kMuted, 24));
        entry->setIconSize(QSize(24, 24));
        // Hovering deepens the tint in both states: a selected entry goes from 0.10 to 0.14, any
        // other from transparent to 0.05.
        entry->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 12px 16px; border: none;"
                           " border-radius: 12px; font-size: 16px; color: %1; font-weight: %2;"
                           " background: %3; }"
                           "QPushButton:hover { background: %4; }")
                .arg(ink.name(), selected ? QStringLiteral("bold") : QStringLiteral("normal"),
                     selected ? withAlpha(m_gradeColor, 0.10).name(QColor::HexArgb)
                              : QStringLiteral("transparent"),
                     withAlpha(m_gradeColor, selected ? 0.14 : 0.05).name(QColor::HexArgb)));
        // With the page as context, the connection ends when the page is destroyed, so the action
        // cannot run on a dead page.
        connect(entry, &QPushButton::clicked, this, std::move(action));
        layout->addWidget(entry);
    };

    // toArray() gives an empty array for a missing key or a value of another type, so such a
    // section is treated like an empty one.
    const QJsonArray inicio = m_grade.value(kInicio).toArray();
    const QJsonArray cierre = m_grade.value(kCierre).toArray();
    const QJsonArray trimestres = m_grade.value(QStringLiteral("trimesters")).toArray();
    const QString inicioLabel = QStringLiteral("Semana de inicio");
    const QString cierreLabel = QStringLiteral("Semana de cierre");
    if (!inicio.isEmpty()) {
        // The lambda captures the array and label by value because these locals are gone by the
        // time of the click. Qt's JSON types share their data, so the copy is cheap.
        addEntry(QStringLiteral("flag"), inicioLabel, _periodKind == kInicio,
                 [this, inicio, inicioLabel] { _onPeriodSelected(kInicio, inicio, inicioLabel); });
        layout->addWidget(makeDivider());
    }
    auto* heading = makeStyledLabel(QStringLiteral("Trimestres"), 13, true, kMuted);
    heading->setContentsMargins(16, 12, 0, 4);
    layout->addWidget(heading);
    if (trimestres.isEmpty()) {
        auto* soon = makeStyledLabel(QStringLiteral("Próximamente"), 15, false, kMuted);
        soon->setObjectName(QStringLiteral("proximamente"));
        soon->setContentsMargins(16, 8, 0, 8);
        layout->addWidget(soon);
    }
    for (const QJsonValue& value : trimestres) {
        const QJsonObject trimestre = value.toObject();
        const QString label = trimestre.value(QStringLiteral("trimester")).toString();
        // All trimesters have the same kind, so the label tells them apart; labels must differ for
        // just one entry to be highlighted.
        addEntry(QStringLiteral("calendar_month"), label, _periodKind == kTrimestre && _periodLabel == label,
                 [this, trimestre, label] { _onPeriodSelected(kTrimestre, trimestre, label); });
    }
    if (!cierre.isEmpty()) {
        layout->addWidget(makeDivider());
        addEntry(QStringLiteral("check_circle"), cierreLabel, _periodKind == kCierre,
                 [this, cierre, cierreLabel] { _onPeriodSelected(kCierre, cierre, cierreLabel); });
    }
    layout->addStretch(1);
    return list;
}

// Checks the selection from the outside in, and each early return lets the code after it rely on
// that level. A trimester with a subject but no category stops at the category list; the videos at
// the end are reached only with both optionals set.
QWidget* GradeContentPage::_buildPanel() {
    if (_periodKind.isEmpty()) {
        auto* hint = new QWidget;
        auto* layout = new QVBoxLayout(hint);
        layout->addStretch(1);
        QLabel* icon =
            makeCircleBadge(QStringLiteral("touch_app"), m_gradeColor, withAlpha(m_gradeColor, 0.10), 96, 52);
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        auto* text = makeStyledLabel(
            QStringLiteral("Selecciona un periodo a tu izquierda\npara visualizar su contenido."), 18, false,
            kMuted);
        text->setObjectName(QStringLiteral("periodHint"));
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
        layout->addStretch(1);
        return hint;
    }
    // A week has no levels to go through: its data is the video array itself. It therefore uses
    // the grade's colour and a header without a back button.
    if (_periodKind != kTrimestre) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(32, 28, 32, 32);
        layout->setSpacing(20);
        layout->addWidget(_buildHeader(_periodLabel, QString(), false));
        layout->addWidget(_buildVideos(_periodData.toArray(), m_gradeColor));
        layout->addStretch(1);
        return page;
    }
    // Only a trimester gets this far, so the period data is an object here. If the key is missing,
    // the array is empty and the panel shows the placeholder.
    if (!_selectedCampo)
        return _buildCampos(_periodData.toObject().value(QStringLiteral("campos_formativos")).toArray());
    if (!_selectedCategory)
        return _buildCategories(_selectedCampo->value(QStringLiteral("categories")).toArray());

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 28, 32, 32);
    layout->setSpacing(20);
    // A period labelled "Trimestre 1" and a subject named "Lenguajes" give "Trimestre 1 •
    // Lenguajes".
    const QString subtitle =
        _periodLabel + QStringLiteral(" • ") + _selectedCampo->value(QStringLiteral("name")).toString();
    layout->addWidget(
        _buildHeader(_selectedCategory->value(QStringLiteral("name")).toString(), subtitle, true));
    // The videos take the subject's colour, so they match the cards that led to them.
    layout->addWidget(_buildVideos(_selectedCategory->value(QStringLiteral("videos")).toArray(),
                                   _campoColor(*_selectedCampo)));
    layout->addStretch(1);
    return page;
}

// Top level of a trimester, hence no back button: the way out is the period list on the left.
QWidget* GradeContentPage::_buildCampos(const QJsonArray& campos) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 28, 32, 32);
    layout->setSpacing(20);
    layout->addWidget(_buildHeader(QStringLiteral("Campos Formativos"),
                                   QStringLiteral("Selecciona una materia para ver sus categorías."), false));
    if (campos.isEmpty()) {
        layout->addWidget(proximamente());
    } else {
        auto* grid = new CardGrid(campoGridColumns, 2.0, 24);
        for (const QJsonValue& value : campos) {
            const QJsonObject campo = value.toObject();
            QPushButton* card = makeTapCard(
                QStringLiteral("campoCard"), campoIconName(campo.value(QStringLiteral("icon")).toString()),
                _campoColor(campo), campo.value(QStringLiteral("name")).toString());
            // Each card carries its own copy of the subject, so a click needs no index or lookup
            // in the period data.
            connect(card, &QPushButton::clicked, this, [this, campo] { _onCampoSelected(campo); });
            grid->addCard(card);
        }
        layout->addWidget(grid);
    }
    layout->addStretch(1);
    return page;
}

// Needs _selectedCampo to be set, since it is dereferenced for the subtitle and the colour;
// _buildPanel checks it before calling.
QWidget* GradeContentPage::_buildCategories(const QJsonArray& categories) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 28, 32, 32);
    layout->setSpacing(16);
    const QString subtitle =
        _periodLabel + QStringLiteral(" • ") + _selectedCampo->value(QStringLiteral("name")).toString();
    layout->addWidget(_buildHeader(QStringLiteral("Categorías de contenido"), subtitle, true));
    // No else is needed: with an empty array the loop below adds no cards.
    if (categories.isEmpty())
        layout->addWidget(proximamente());
    const QColor color = _campoColor(*_selectedCampo);
    for (const QJsonValue& value : categories) {
        const QJsonObject category = value.toObject();
        QPushButton* card = makeTapCard(QStringLiteral("categoryCard"), QStringLiteral("video_library"),
                                        color, category.value(QStringLiteral("name")).toString());
        card->setMinimumHeight(88);
        connect(card, &QPushButton::clicked, this, [this, category] { _onCategorySelected(category); });
        layout->addWidget(card);
    }
    layout->addStretch(1);
    return page;
}

// Returns either the placeholder or a grid, so callers can add the result to their layout without
// a check. The caller picks the colour: the grade's for a week, the subject's for a category.
QWidget* GradeContentPage::_buildVideos(const QJsonArray& videos, const QColor& color) {
    if (videos.isEmpty())
        return proximamente();
    auto* grid = new CardGrid(videoGridColumns, 1.1, 24);
    grid->setObjectName(QStringLiteral("videosGrid"));
    for (const QJsonValue& value : videos) {
        const QJsonObject video = value.toObject();
        const QString url = video.value(QStringLiteral("url")).toString();
        auto* card = new VideoCard(video.value(QStringLiteral("title")).toString(), _extractYoutubeId(url),
                                   color, &scope().thumbnails());
        card->setProperty("url", url);
        // The link is checked when the card is tapped, not here, so a video with a missing or
        // unusable link still gets a card and reports the error on a tap.
        connect(card, &VideoCard::tapped, this, [this, url] { _launchUrl(url); });
        grid->addCard(card);
    }
    return grid;
}

QWidget* GradeContentPage::_buildHeader(const QString& title, const QString& subtitle, bool withBack) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (withBack) {
        auto* back = new QToolButton(header);
        back->setObjectName(QStringLiteral("volverButton"));
        back->setToolTip(QStringLiteral("Volver"));
        back->setIcon(materialIcon(QStringLiteral("arrow_back"), m_gradeColor, 26));
        back->setIconSize(QSize(26, 26));
        back->setCursor(Qt::PointingHandCursor);
        back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; padding: 9px;"
                                           " background: %1; } QToolButton:hover { background: %2; }")
                                .arg(withAlpha(m_gradeColor, 0.10).name(QColor::HexArgb),
                                     withAlpha(m_gradeColor, 0.18).name(QColor::HexArgb)));
        // The level is decided at the time of the click, from the innermost selection outwards, so
        // one button serves both the category list and the video list.
        connect(back, &QToolButton::clicked, this,
                [this] { _selectedCategory ? _onBackFromCategory() : _onBackFromCampo(); });
        row->addWidget(back, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = makeStyledLabel(title, 24, true, kText);
    titleLabel->setObjectName(QStringLiteral("panelTitle"));
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    // Leaving the label out, rather than adding an empty one, avoids a blank line under the title.
    if (!subtitle.isEmpty()) {
        auto* subtitleLabel = makeStyledLabel(subtitle, 15, false, kMuted);
        subtitleLabel->setObjectName(QStringLiteral("panelSubtitle"));
        subtitleLabel->setWordWrap(true);
        texts->addWidget(subtitleLabel);
    }
    // The stretch gives the texts the width left by the back button, and long titles wrap inside
    // it.
    row->addLayout(texts, 1);
    return header;
}

// A missing or unreadable colour falls back to the grade's colour. fromRgba keeps the alpha of the
// parsed value, which the plain QColor constructor would ignore.
QColor GradeContentPage::_campoColor(const QJsonObject& campo) const {
    const std::optional<quint32> argb = parseArgbHex(campo.value(QStringLiteral("colorHex")).toString());
    return argb ? QColor::fromRgba(*argb) : m_gradeColor;
}

} // namespace tavoru
