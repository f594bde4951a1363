#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tavoru {

// An outlined input with its label above, a leading icon inside and its validation message below.
class FormField : public QWidget {
    Q_OBJECT
public:
    // `control` is a QLineEdit, QComboBox or QPlainTextEdit and becomes a child of the field.
    FormField(const QString& label, const QString& iconName, QWidget* control, QWidget* parent = nullptr);

    static FormField* text(const QString& label, const QString& iconName, const QString& hint = {},
                           QWidget* parent = nullptr);
    static FormField* comboBox(const QString& label, const QString& iconName, QWidget* parent = nullptr);
    static FormField* multiLine(const QString& label, const QString& iconName, int lines,
                                QWidget* parent = nullptr);

    QWidget* control() const { return m_control; }
    QLineEdit* lineEdit() const;
    QComboBox* combo() const;
    QPlainTextEdit* plainText() const;

    // Shows `message` under the field with a red border; an empty message clears it.
    void setError(const QString& message);
    QString error() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_control;
    QLabel* m_icon;
    QLabel* m_error;
};

} // namespace tavoru
