#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace tavoru {

class AppScope;

// "Suspender Clases": records one day as a calendar exception of the school, with a reason of at
// most 50 characters. An empty reason keeps the dialog open and records nothing.
class SuspendClassDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxMotivo = 50;

    SuspendClassDialog(AppScope& scope, QString centroTrabajoId, QDate fecha, QWidget* parent);

private:
    void _guardarSuspension();

    AppScope& m_scope;
    const QString m_centroTrabajoId;
    const QDate m_fecha;
    QLineEdit* m_motivo;
    QLabel* m_counter;
};

} // namespace tavoru
