#pragma once

#include "Alumno.h"
#include "Grupo.h"

#include <QFrame>

#include <functional>
#include <optional>

class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace tavoru {

class AppScope;

// The right panel of the school administration for one group: its students and its evaluation
// traits, with the way back to the school's groups.
class GrupoDetallePage : public QFrame {
    Q_OBJECT
public:
    GrupoDetallePage(AppScope& scope, Grupo grupo, std::function<void()> onBack, QWidget* parent = nullptr);

    const Grupo& grupo() const { return m_grupo; }

protected:
    // A click on a student's card (outside its buttons) opens the student's record.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _loadAlumnos();
    void _rebuildAlumnos();
    QWidget* _buildAlumnoCard(const Alumno& alumno);
    // The enrol button with the class list import beside it.
    QWidget* _alumnoActions(QPushButton* add);
    void _importAlumnos();
    void _openAlumnoForm(const std::optional<Alumno>& alumno);
    void _confirmDelete(const Alumno& alumno);

    AppScope& m_scope;
    Grupo m_grupo;
    std::function<void()> m_onBack;
    QTabWidget* m_tabs;
    QVBoxLayout* m_alumnosLayout;
    QWidget* m_alumnosBody = nullptr;
    // Until this page's own load, the student holder may still hold another group's students.
    bool m_loaded = false;
};

} // namespace tavoru
