#pragma once

#include "FieldAverages.h"
#include "TrimesterStatistics.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace tavoru {

// The "Calificaciones" tab: one line per student with the five field averages as coloured chips,
// each with the final the register prints for that field under it, or the empty-group text. A click
// on a name calls `abrirFicha` with the row's number.
QWidget* buildAveragesTable(const QList<FilaPromedios>& filas,
                            const std::function<void(int numero)>& abrirFicha);

// The "Estadísticas" tab: the group's average, its attendance and the performance bands beside the
// per-field averages when the tab is wider than 800 px, below them otherwise.
class TrimestreStatsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideMinWidth = 800;

    TrimestreStatsTab(const EstadisticasTrimestre& estadisticas, std::optional<double> asistencia,
                      const QColor& primary, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* m_layout;
};

} // namespace tavoru
