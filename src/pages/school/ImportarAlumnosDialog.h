#pragma once

#include "AlumnoImportService.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace tavoru {

class AppScope;

// "Importar alumnos": the students a class list file would add to a group, row by row, with what
// keeps a row out. The teacher corrects names and genders in the table before anything is stored;
// importing stores every row that can be created in one write.
class ImportarAlumnosDialog : public QDialog {
    Q_OBJECT
public:
    ImportarAlumnosDialog(AppScope& scope, const QString& grupoId, const QString& path,
                          QWidget* parent = nullptr);

private:
    // Reads the file again with the chosen sheet and options; the table's edits are replaced.
    void _plan();
    void _fillTable();
    // Re-checks every row after an edit and shows the result.
    void _review();
    void _showRowStatus(int index);
    // Narrows the other columns when the status column would get too little of the table's width.
    void _fitColumns();
    // Fits the columns to the table's width and every row to its status once the table has settled
    // its geometry; several requests before then make one fit.
    void _fitTableLater();
    void _showTotals();
    void _showMessage(const QString& text);
    void _nameEdited(int tableRow, int column);
    void _generoChosen(int index, const QString& genero);
    void _import();

    AppScope& m_scope;
    AlumnoImportService m_service;
    QString m_grupoId;
    QString m_path;
    AlumnoImportPlan m_plan;
    QList<Alumno> m_existing;
    // The widths the columns before the status take when there is room.
    QList<int> m_naturalWidths;
    QLabel* m_totals;
    QLabel* m_sheetLabel;
    QComboBox* m_sheet;
    QCheckBox* m_tipoOracion;
    QLabel* m_hint = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QTableWidget* m_table;
    QLabel* m_message;
    QPushButton* m_importButton;
    bool m_rowFitPending = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tavoru
