#pragma once

#include "SettingsRules.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;

namespace tavoru {

class DialogService;

// "Configurar Trimestres": the three trimester ranges of the teacher's school, each row opening a
// range picker. "Guardar" hands the ranges to `save` and closes the dialog only when it stored them,
// so a failed save leaves the edited ranges on screen to try again.
class TrimestreFechasDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<bool(const TrimesterRanges&)>;

    TrimestreFechasDialog(DialogService& dialogs, const TrimesterRanges& ranges, Save save,
                          QWidget* parent = nullptr);

private:
    void pickRange(int index);

    DialogService& m_dialogs;
    TrimesterRanges m_ranges;
    Save m_save;
    std::array<QLabel*, 3> m_rangeLabels{};
};

} // namespace tavoru
