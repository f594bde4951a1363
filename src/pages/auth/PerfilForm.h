#pragma once

#include "FormField.h"

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QFrame>
#include <QPixmap>

#include <exception>
#include <optional>

class QLineEdit;
class QVariantAnimation;
class QVBoxLayout;

namespace tavoru {

// Pieces shared by the teacher-profile screens (set-up and edit).

namespace genero {
inline constexpr QLatin1String kFemenino{"femenino"};
inline constexpr QLatin1String kMasculino{"masculino"};
} // namespace genero

// "05 / 03 / 1988"
QString formatFechaNacimiento(const QDate& date);

// Drops every character that is not an ASCII digit as it is typed or pasted.
void acceptDigitsOnly(QLineEdit* edit);

// One of the two teacher buttons: filled with the primary colour while selected, otherwise in the
// screen's neutral look; the change of look is eased over 200 ms.
class GeneroButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QColor background;
        QColor text;
        QColor border;
    };

    GeneroButton(const QString& text, const QColor& primary, const Look& unselected,
                 QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_primary;
    Look m_unselected;
    bool m_selected = false;
    qreal m_progress = 0.0; // 0 = unselected look, 1 = selected look
    QVariantAnimation* m_animation;
};

// "Maestra" and "Maestro" side by side, each half of the width. Shows a gender value; any value
// other than the two highlights neither. Clicking only reports the choice: the screen owns it.
class GeneroSelector : public QWidget {
    Q_OBJECT
public:
    enum class Style { Setup, Edit };

    GeneroSelector(const QColor& primary, Style style, QWidget* parent = nullptr);

    void showGenero(const QString& genero);

Q_SIGNALS:
    void generoClicked(const QString& genero);

private:
    GeneroButton* m_maestra;
    GeneroButton* m_maestro;
};

// The birth-date box: looks like the other fields, shows "Seleccionar fecha" in grey until a date
// is set and asks for a date (activated) when clicked or when Enter or Space is pressed on it.
class FechaNacimientoField : public FormField {
    Q_OBJECT
public:
    explicit FechaNacimientoField(QWidget* parent = nullptr);

    void showDate(const std::optional<QDate>& date);

Q_SIGNALS:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The text fields of both profile screens, named for tests and wired for typing: the telephone
// takes digits only, and a field's message goes away as soon as it is edited.
struct PerfilFields {
    FormField* nombres = nullptr;
    FormField* paterno = nullptr;
    FormField* materno = nullptr;
    FormField* telefono = nullptr;
    FechaNacimientoField* fecha = nullptr;
    QWidget* apellidosRow = nullptr; // paternal and maternal surname side by side

    // Tidies the three names in their fields (see tidyNameText) and marks the required ones that held
    // no character at all with "Requerido" (blanks pass: they are stored empty) and any longer than
    // the register prints with its message; true when none is marked.
    bool validateNames();
    // Adds the fields one under the other, 16 px apart.
    void addTo(QVBoxLayout* layout) const;
};

PerfilFields makePerfilFields(const QString& nombresLabel, const QString& telefonoLabel, QWidget* parent);

} // namespace tavoru
