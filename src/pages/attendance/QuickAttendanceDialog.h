#pragma once

#include "Alumno.h"
#include "EstadoAsistencia.h"
#include "Grupo.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tavoru {

class AppScope;

// "Pase de Lista Rápido": every student of the group with a state for one day, cycled by click or
// chosen by keyboard (Up/Down move, P/F/R/J choose, Space cycles, Enter saves, Escape closes), and
// saved as one mark per student. Nothing is stored until saving; closing discards the states.
class QuickAttendanceDialog : public QDialog {
    Q_OBJECT
public:
    QuickAttendanceDialog(AppScope& scope, Grupo grupo, QDate fecha, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        Alumno alumno;
        EstadoAsistencia estado;
        QFrame* frame;
        QPushButton* box;
    };

    QWidget* _buildHeader();
    QWidget* _modalLegend(EstadoAsistencia estado);
    QFrame* _buildRow(int index);
    void _setEstado(int index, EstadoAsistencia estado);
    void _setCurrent(int index);
    void _guardarCambios();

    AppScope& m_scope;
    const Grupo m_grupo;
    const QDate m_fecha;
    QList<Row> m_rows;
    int m_current = -1;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace tavoru
