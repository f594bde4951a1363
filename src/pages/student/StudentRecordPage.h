#pragma once

#include "Scaffold.h"
#include "StudentRecord.h"

#include <QString>

#include <array>
#include <optional>

class QVBoxLayout;

namespace tavoru {

class ObservacionEditor;
class ResponsiveRow;

// One student's record over the school year: the student's data, the year's attendance month by
// month, and one card per trimester with its field averages, attendance, evidences and the teacher's
// note. It reads the store once per change of the holders it depends on (never through them, so the
// screens below keep what they hold) and keeps a note being typed across those reads.
class StudentRecordPage : public Scaffold {
    Q_OBJECT
public:
    // Trimester cards stand side by side from this width of the page's column.
    static constexpr int kTrimestresSideBySide = 960;

    StudentRecordPage(AppScope& scope, QString grupoId, QString grupoNombre, QString alumnoId,
                      QWidget* parent = nullptr);

    // The record of that student on top of the current screen.
    static void open(AppScope& scope, const QString& grupoId, const QString& grupoNombre,
                     const QString& alumnoId);

    const QString& alumnoId() const { return m_alumnoId; }

private:
    void _scheduleReload();
    void _reload();
    QWidget* _buildContent(const StudentRecordData& record);
    QWidget* _buildTrimestre(const StudentTrimesterRecord& trimestre);

    const QString m_grupoId;
    const QString m_grupoNombre;
    const QString m_alumnoId;
    bool m_reloadPending = false;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    std::array<ObservacionEditor*, 3> m_editors{};
};

} // namespace tavoru
