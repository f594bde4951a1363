/*
 * Lets the user change three date ranges and save them together. The dialog works on its own copy
 * in m_ranges: a click on a row runs pickRange, which updates one entry and its label, and the
 * save button hands the whole set to the callback. Closing without saving therefore leaves the
 * caller's ranges as they were.
 */
#include "TrimestreFechasDialog.h"

#include "DialogService.h"
#include "Icons.h"
#include "SettingsTexts.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// A row that reacts to a click anywhere on it.
class ClickableRow : public QFrame {
public:
    using QFrame::QFrame;
    // May stay empty; the release handler checks it before calling.
    std::function<void()> onClick;

protected:
    // Acts on release and not on press, so a user can still back out by dragging off the row
    // before letting go. Other mouse buttons do nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && onClick)
            onClick();
    }
};

// The picker gets the same two limits for each of the rows.
const QDate kFirstPickable(2020, 1, 1);
const QDate kLastPickable(2100, 1, 1);

} // namespace

TrimestreFechasDialog::TrimestreFechasDialog(DialogService& dialogs, const TrimesterRanges& ranges, Save save,
                                             QWidget* parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
    , m_ranges(ranges)
    , m_save(std::move(save)) {
    setObjectName(QStringLiteral("trimestreFechasDialog"));
    setWindowTitle(QStringLiteral("Configurar Trimestres"));
    setFixedWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(
        makeStyledLabel(QStringLiteral("Configurar Trimestres"), 20, true, QColor(0x212121), this));

    auto* note = new QFrame(this);
    note->setObjectName(QStringLiteral("trimestreNote"));
    note->setStyleSheet(QStringLiteral(
        "QFrame#trimestreNote { background: #E3F2FD; border: 1px solid #BBDEFB; border-radius: 8px; }"));
    auto* noteLayout = new QHBoxLayout(note);
    noteLayout->setContentsMargins(12, 10, 12, 10);
    noteLayout->setSpacing(10);
    noteLayout->addWidget(makeIconLabel(QStringLiteral("info"), QColor(0x1976D2), 20, note), 0, Qt::AlignTop);
    QLabel* noteText = makeStyledLabel(
        QStringLiteral(
            "Estos cambios aplicarán para tu escuela seleccionada, sobrescribiendo el calendario estatal."),
        13, false, QColor(0x0D47A1), note);
    noteText->setWordWrap(true);
    noteLayout->addWidget(noteText, 1);
    layout->addWidget(note);

    // Positions count from 0 but names and titles from 1: index 0 becomes trimestreRow1,
    // trimestreRange1 and "Trimestre 1".
    for (int index = 0; index < 3; ++index) {
        auto* row = new ClickableRow(this);
        row->setObjectName(QStringLiteral("trimestreRow%1").arg(index + 1));
        row->setCursor(Qt::PointingHandCursor);
        // arg() fills both %1 marks with the row's own name. Selecting by that name keeps the
        // border and background off the labels inside, since QLabel is a QFrame too and a plain
        // QFrame rule would match them.
        row->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FAFAFA; border: 1px solid #E0E0E0;"
                                          " border-radius: 8px; } QFrame#%1:hover { background: #F0F0F0; }")
                               .arg(row->objectName()));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(14, 10, 14, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(
            makeStyledLabel(QStringLiteral("Trimestre %1").arg(index + 1), 15, true, QColor(0x212121), row));
        m_rangeLabels[index] = makeStyledLabel(QString(), 13, false, QColor(0x616161), row);
        m_rangeLabels[index]->setObjectName(QStringLiteral("trimestreRange%1").arg(index + 1));
        texts->addWidget(m_rangeLabels[index]);
        rowLayout->addLayout(texts, 1);
        rowLayout->addWidget(
            makeIconLabel(QStringLiteral("date_range"), palette().color(QPalette::Highlight), 22, row));
        // The index is copied, because the loop variable is gone by the time the row is clicked.
        row->onClick = [this, index] { pickRange(index); };
        m_rangeLabels[index]->setText(trimesterRangeText(m_ranges[index].first, m_ranges[index].second));
        layout->addWidget(row);
    }

    layout->addSpacing(4);
    QPushButton* guardar = addDialogActions(this, layout, QStringLiteral("Guardar"), StyleRole::Primary,
                                            QStringLiteral("guardarButton"));
    connect(guardar, &QPushButton::clicked, this, [this] {
        if (m_save(m_ranges))
            accept();
    });
}

// A cancelled picker returns nothing, and both range and label keep their values. Otherwise the
// two change together: picking for index 1 replaces m_ranges[1] and rewrites the label under
// "Trimestre 2". Nothing is stored until the save button is pressed.
void TrimestreFechasDialog::pickRange(int index) {
    const auto chosen = m_dialogs.pickDateRange(this, m_ranges[index], kFirstPickable, kLastPickable);
    if (!chosen)
        return;
    m_ranges[index] = *chosen;
    m_rangeLabels[index]->setText(trimesterRangeText(chosen->first, chosen->second));
}

} // namespace tavoru
