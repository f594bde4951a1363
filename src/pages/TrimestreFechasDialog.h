#pragma once

#include "SettingsRules.h"

#include <QDialog>

#include <array>

class QLabel;

namespace tavoru {

class DialogService;

// "Configurar Trimestres": the three trimester ranges of the teacher's school, each row opening a
// range picker. "Guardar" accepts the dialog; the caller stores ranges().
class TrimestreFechasDialog : public QDialog {
    Q_OBJECT
public:
    TrimestreFechasDialog(DialogService& dialogs, const TrimesterRanges& ranges, QWidget* parent = nullptr);

    const TrimesterRanges& ranges() const { return m_ranges; }

private:
    void pickRange(int index);

    DialogService& m_dialogs;
    TrimesterRanges m_ranges;
    std::array<QLabel*, 3> m_rangeLabels{};
};

} // namespace tavoru
