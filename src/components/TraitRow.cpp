#include "TraitRow.h"

#include "RecordForm.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

namespace tavoru {

TraitRow::TraitRow(const RasgoEvaluacion& rasgo, QWidget* chip, const QString& editToolTip,
                   const RemoveButton& remove, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rasgoRow"));
    setProperty("rasgoId", rasgo.id());
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 6, 8, 6);
    line->setSpacing(8);
    auto* nombre = new ElidedLabel(rasgo.nombre(), this);
    nombre->setObjectName(QStringLiteral("rasgoNombre"));
    nombre->setStyleSheet(QStringLiteral("font-size: 14px; color: #212121;"));
    line->addWidget(nombre, 1);
    line->addWidget(chip);
    QToolButton* edit = makeRowButton(QStringLiteral("edit"), QColor(0x1976D2), editToolTip,
                                      QStringLiteral("editRasgoButton"), this);
    connect(edit, &QToolButton::clicked, this, &TraitRow::editRequested);
    QToolButton* removeButton =
        makeRowButton(remove.icon, QColor(0xD32F2F), remove.toolTip, remove.objectName, this);
    connect(removeButton, &QToolButton::clicked, this, &TraitRow::removeRequested);
    line->addWidget(edit);
    line->addWidget(removeButton);
}

void TraitRow::setEditOnClick(bool edit) {
    m_editOnClick = edit;
    if (edit)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TraitRow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_editOnClick && event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT editRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tavoru
