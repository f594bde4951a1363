#pragma once

#include "RasgoEvaluacion.h"

#include <QString>
#include <QWidget>

class QMouseEvent;

namespace tavoru {

// One trait in a formative field's card: its name, cut to fit, then the caller's weight chip, an
// edit button and a remove button. The row ("rasgoRow") carries the trait's id as "rasgoId"; its
// parts are "rasgoNombre", "editRasgoButton" and the remove button's own name.
class TraitRow : public QWidget {
    Q_OBJECT
public:
    struct RemoveButton {
        QString icon;
        QString toolTip;
        QString objectName;
    };

    TraitRow(const RasgoEvaluacion& rasgo, QWidget* chip, const QString& editToolTip,
             const RemoveButton& remove, QWidget* parent = nullptr);

    // A click anywhere on the row, not only on its edit button, asks for the edit.
    void setEditOnClick(bool edit);

Q_SIGNALS:
    void editRequested();
    void removeRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_editOnClick = false;
};

} // namespace tavoru
