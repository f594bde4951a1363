/*
 * Runs a two-pane screen from two optionals, the selected school and the selected group. Handlers
 * change those and then rebuild the panes from them: the list on each selection of a school and
 * each change of the provider, the right pane only when the key of what it shows differs. A group
 * is chosen from within a school's page, so a selected group goes with a selected school. The
 * pages on the right report back through the callbacks given to them when they are built.
 */
#include "CentrosTrabajoPage.h"

#include "AddCentroTrabajoPage.h"
#include "AppScope.h"
#include "BusyIndicator.h"
#include "CardClick.h"
#include "CentroTrabajoProvider.h"
#include "DialogService.h"
#include "EscuelaDetallePage.h"
#include "GrupoDetallePage.h"
#include "Icons.h"
#include "RecordForm.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {
constexpr int kLeftPanelWidth = 320;
const QColor kGrey(0x757575);
} // namespace

CentrosTrabajoPage::CentrosTrabajoPage(AppScope& scope, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Administración"), Leading::Drawer, parent)
    , m_listLayout(nullptr)
    , m_rightLayout(nullptr) {
    setObjectName(QStringLiteral("centrosTrabajoPage"));
    setRole(this, StyleRole::WhitePage);

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QFrame(body);
    left->setObjectName(QStringLiteral("centrosPanel"));
    setRole(left, StyleRole::WhitePage);
    left->setFixedWidth(kLeftPanelWidth);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    auto* header = new QFrame(left);
    setRole(header, StyleRole::Band);
    header->setFixedHeight(60);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 8, 8);
    headerRow->addWidget(makeStyledLabel(QStringLiteral("Tus Escuelas"), 16, true, QColor(0x212121), header),
                         1);
    auto* add = new QToolButton(header);
    add->setObjectName(QStringLiteral("addCentroButton"));
    setRole(add, StyleRole::Icon);
    add->setIcon(materialIcon(QStringLiteral("add"), this->scope().theme().primary, 26));
    add->setIconSize(QSize(26, 26));
    add->setToolTip(QStringLiteral("Agregar Escuela"));
    add->setCursor(Qt::PointingHandCursor);
    connect(add, &QToolButton::clicked, this, [this] {
        // With std::nullopt the form gets no existing school; the school's own page opens the same
        // form with its record.
        this->scope().dialogs().openForm(this, new AddCentroTrabajoPage(this->scope(), std::nullopt));
    });
    headerRow->addWidget(add);
    leftColumn->addWidget(header);
    leftColumn->addWidget(makeDivider(left));
    m_listLayout = new QVBoxLayout;
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    leftColumn->addLayout(m_listLayout, 1);
    row->addWidget(left);

    auto* line = new QFrame(body);
    setRole(line, StyleRole::Vdivider);
    line->setFixedWidth(1);
    row->addWidget(line);

    m_rightLayout = new QVBoxLayout;
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_rightLayout, 1);
    setBody(body);

    // Connected before the first drawing below. The page starts no load itself: it draws whatever
    // the provider holds now and follows its changes from then on. With `this` as context, the
    // connection ends with the page.
    connect(&this->scope().get<CentroTrabajoProvider>(), &CentroTrabajoProvider::changed, this,
            [this] { _onCentrosChanged(); });
    _rebuildList();
    _showRightPanel();
}

// Dropping the group means that choosing a school, even the one already selected, leads from a
// group's page back to the school's groups. The list is rebuilt to move the highlight.
void CentrosTrabajoPage::_onCentroSelected(const CentroTrabajo& centro) {
    m_selectedCentro = centro;
    m_selectedGrupo.reset();
    _rebuildList();
    _showRightPanel();
}

// The list is not rebuilt, since its highlight depends on the school alone.
void CentrosTrabajoPage::_onGrupoSelected(const Grupo& grupo) {
    m_selectedGrupo = grupo;
    _showRightPanel();
}

void CentrosTrabajoPage::_onBackToGrupos() {
    m_selectedGrupo.reset();
    _showRightPanel();
}

// Finds the selected school again by id and takes over its new record. An open school page is
// handed the record through setCentro, because the right pane's key holds only the id and would
// not change after an edit. A school no longer in the list leaves the selection as it is; the
// school page's deletion callback clears it.
void CentrosTrabajoPage::_onCentrosChanged() {
    if (m_selectedCentro) {
        for (const CentroTrabajo& centro : scope().get<CentroTrabajoProvider>().centros()) {
            if (centro.id() == m_selectedCentro->id()) {
                m_selectedCentro = centro;
                if (m_escuelaPage)
                    m_escuelaPage->setCentro(centro);
                break;
            }
        }
    }
    _rebuildList();
}

QWidget* CentrosTrabajoPage::_buildRightPanel() {
    // The page this pointed to is about to be replaced. Only the school branch sets it again, so
    // _onCentrosChanged skips setCentro while the placeholder or a group is shown.
    m_escuelaPage = nullptr;
    if (!m_selectedCentro) {
        auto* placeholder = new QFrame;
        placeholder->setObjectName(QStringLiteral("rightPlaceholder"));
        setRole(placeholder, StyleRole::Band);
        auto* column = new QVBoxLayout(placeholder);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addStretch(1);
        column->addWidget(makeIconLabel(QStringLiteral("swipe_right"), QColor(0xBDBDBD), 80, placeholder), 0,
                          Qt::AlignHCenter);
        QLabel* text = makeStyledLabel(
            QStringLiteral("Selecciona una escuela tu izquierda\npara visualizar su información."), 16, false,
            kGrey, placeholder);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        column->addWidget(text);
        column->addStretch(1);
        return placeholder;
    }
    if (!m_selectedGrupo) {
        m_escuelaPage = new EscuelaDetallePage(
            scope(), *m_selectedCentro, [this](const Grupo& grupo) { _onGrupoSelected(grupo); },
            [this] {
                // Runs after the school has been deleted. With both selections cleared the key
                // becomes empty, and _showRightPanel brings the placeholder back.
                m_selectedCentro.reset();
                m_selectedGrupo.reset();
                _rebuildList();
                _showRightPanel();
            });
        return m_escuelaPage;
    }
    return new GrupoDetallePage(scope(), *m_selectedGrupo, [this] { _onBackToGrupos(); });
}

// Derives a key from the selection and rebuilds only when it differs from the last one. School 5
// with group 8 selected gives "grupo:8"; going back gives "escuela:5", which builds a new school
// page.
void CentrosTrabajoPage::_showRightPanel() {
    QString key;
    if (m_selectedCentro && m_selectedGrupo)
        key = QStringLiteral("grupo:") + m_selectedGrupo->id();
    else if (m_selectedCentro)
        key = QStringLiteral("escuela:") + m_selectedCentro->id();
    // Without the flag the first call would stop here, since the key without a selection equals
    // the initial m_rightKey, and the placeholder would not be built. Leaving early otherwise
    // keeps the open page and its state, as when the same school is clicked again.
    if (m_hasRightPanel && key == m_rightKey)
        return;
    m_rightKey = key;
    m_hasRightPanel = true;
    replaceInLayout(m_rightLayout, m_rightPanel, _buildRightPanel());
}

// Builds the whole list anew and swaps it in for the old one. Loading is tested first, so a list
// that is empty only because it is still being read does not show the text about having no
// schools.
void CentrosTrabajoPage::_rebuildList() {
    const CentroTrabajoProvider& holder = scope().get<CentroTrabajoProvider>();
    QWidget* list = nullptr;
    if (holder.isLoading()) {
        list = makeCenteredBusy();
    } else if (holder.centros().isEmpty()) {
        list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(24, 24, 24, 24);
        QLabel* empty = makeLabel(QStringLiteral("No hay escuelas. Presiona + para registrar una."),
                                  StyleRole::Muted, list);
        empty->setObjectName(QStringLiteral("emptyCentrosLabel"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        column->addStretch(1);
        column->addWidget(empty);
        column->addStretch(1);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* rows = new QWidget(scroll);
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        const QString selectedId = m_selectedCentro ? m_selectedCentro->id() : QString();
        for (const CentroTrabajo& centro : holder.centros()) {
            column->addWidget(_buildCentroRow(centro, centro.id() == selectedId));
            column->addWidget(makeDivider(rows));
        }
        // Takes up the spare height, so a few rows stay together at the top.
        column->addStretch(1);
        scroll->setWidget(rows);
        list = scroll;
    }
    replaceInLayout(m_listLayout, m_list, list);
}

QWidget* CentrosTrabajoPage::_buildCentroRow(const CentroTrabajo& centro, bool selected) {
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("centroRow"));
    setRole(row, StyleRole::ListRow);
    row->setProperty("selected", selected);
    // eventFilter recognises a row by this property and finds the school through it. A plain frame
    // has no clicked signal, hence the filter installed below.
    row->setProperty("centroId", centro.id());
    row->setCursor(Qt::PointingHandCursor);
    row->installEventFilter(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    const QColor primary = scope().theme().primary;
    QLabel* badge = selected
                        ? makeCircleBadge(QStringLiteral("school"), Qt::white, primary, 40, 22, row)
                        : makeCircleBadge(QStringLiteral("school"), kGrey, QColor(0xEEEEEE), 40, 22, row);
    badge->setObjectName(QStringLiteral("centroBadge"));
    layout->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(centro.nombre(), row);
    name->setObjectName(QStringLiteral("centroNombre"));
    name->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: %1; color: %2; background: transparent;")
            .arg(selected ? QStringLiteral("bold") : QStringLiteral("500"),
                 selected ? primary.name() : QStringLiteral("#212121")));
    // The clave is optional and is read only after the test; a school without one shows a fixed
    // text in its place.
    auto* clave =
        new ElidedLabel(centro.clave() ? *centro.clave() : QStringLiteral("Sin clave registrada"), row);
    clave->setObjectName(QStringLiteral("centroClave"));
    clave->setStyleSheet(QStringLiteral("font-size: 13px; color: #757575; background: transparent;"));
    texts->addWidget(name);
    texts->addWidget(clave);
    layout->addLayout(texts, 1);
    return row;
}

// Turns mouse events on the rows into a selection. Objects without a centroId are left to the base
// class.
bool CentrosTrabajoPage::eventFilter(QObject* watched, QEvent* event) {
    const QVariant centroId = watched->property("centroId");
    if (!centroId.isValid())
        return Scaffold::eventFilter(watched, event);
    // The cast relies on centroId being set on widgets only, as _buildCentroRow does.
    switch (cardClickOf(*static_cast<QWidget*>(watched), *event)) {
    case CardClick::Pressed:
        return true;
    case CardClick::Clicked:
        // The id is looked up in the provider's present list. If the school is gone from it, the
        // click is consumed and nothing is selected.
        for (const CentroTrabajo& centro : scope().get<CentroTrabajoProvider>().centros()) {
            if (centro.id() == centroId.toString()) {
                // A copy, so the handler does not depend on a reference into the list being looped
                // over while it rebuilds the rows.
                const CentroTrabajo chosen = centro;
                _onCentroSelected(chosen);
                break;
            }
        }
        return true;
    case CardClick::Other:
        break;
    }
    return Scaffold::eventFilter(watched, event);
}

} // namespace tavoru
