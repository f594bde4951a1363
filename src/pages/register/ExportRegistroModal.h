#pragma once

#include "ExportDialogRules.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace tavoru {

class AppScope;
class BusyButton;
struct RegisterExportResult;

// "Registro Trimestral": what the quarterly register of one group and trimester holds, its period,
// folder and format, and the button that writes it. The choices live only as long as the dialog.
// `today` is the day of the export: the default period and the attendance sheet end there.
class ExportRegistroModal : public QDialog {
    Q_OBJECT
public:
    ExportRegistroModal(AppScope& scope, QString grupoId, QString grupoNombre, int trimestre,
                        QWidget* parent = nullptr, QDate today = QDate::currentDate());

    // Opens a new dialog as a sheet over `parent`'s window (window-modal, returning at once); it
    // deletes itself when closed.
    static ExportRegistroModal* openSheet(AppScope& scope, const QString& grupoId, const QString& grupoNombre,
                                          int trimestre, QWidget* parent, QDate today = QDate::currentDate());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SectionCard {
        QFrame* frame = nullptr;
        QCheckBox* check = nullptr;
        QWidget* options = nullptr;
    };
    struct FormatChoice {
        QRadioButton* radio = nullptr;
        QLabel* note = nullptr;
    };

    QWidget* _buildHeader();
    QFrame* _buildBox(const QString& caption, QLabel*& value, const QString& buttonName);
    QFrame* _buildSection(RegisterSection section, const QString& title, const QString& description);
    QComboBox* _nameFormatCombo(NameFormat ExportChoices::*field, const QString& objectName);
    QWidget* _buildFormats();
    QWidget* _buildActions();

    void _loadDefaultDates();
    void _seleccionarRangos();
    void _seleccionarCarpeta();
    void _setSection(RegisterSection section, bool incluir);
    void _generarRegistro();
    void _terminar(const RegisterExportResult& result);
    void _refresh();
    void _refreshFolderText();

    AppScope& m_scope;
    const QString m_grupoId;
    const QString m_grupoNombre;
    const int m_trimestre;
    const QDate m_today;

    ExportChoices _choices;
    std::optional<TrimesterRange> _rango;
    bool _rangoEndsToday = false; // the default period, cut at today
    std::optional<QString> _carpetaDestino;
    bool _isGenerating = false;

    QLabel* m_periodo = nullptr;
    QLabel* m_periodoNota = nullptr;
    QLabel* m_carpeta = nullptr;
    QHash<RegisterSection, SectionCard> m_sections;
    QHash<ExportFormat, FormatChoice> m_formats;
    QPushButton* m_cancelar = nullptr;
    BusyButton* m_guardar = nullptr;
};

} // namespace tavoru
