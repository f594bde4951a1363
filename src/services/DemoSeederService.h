#pragma once

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QRandomGenerator>
#include <QString>

#include <QCoro/QCoroTask>

namespace tavoru {

class KeyValueStore;
class RestorePointService;

// The demo school: one school with a first-grade group of 25 students, its calendar, traits,
// evidences for the three trimesters and a grade for every student on every evidence. Works on the
// stored JSON documents directly; callers reload the state holders afterwards.
class DemoSeederService {
public:
    explicit DemoSeederService(KeyValueStore& store)
        : m_store(store) {}

    // The only mark of the demo school; everything else hangs from it by identifiers.
    static constexpr QLatin1String kClaveDemo{"09DTV0001A"};

    // Removes any earlier demo school, then writes a new one dated from `now`; grades are drawn
    // from `random` (a system-seeded generator when none is given). False when anything failed;
    // then none of the new records was written.
    QCoro::Task<bool> seedDemoSchool(QDateTime now = QDateTime::currentDateTime(),
                                     QRandomGenerator* random = nullptr);
    // Removes the demo schools with their groups, students, traits, evidences, grades and
    // calendars, all in one write; writes nothing when the store holds no demo school. Store and
    // format failures reach the caller.
    QCoro::Task<void> clearDemoSchool();
    // Writes a restore point of the whole store, then clears the demo school as above. When the
    // point cannot be written its BackupError is thrown and nothing is removed.
    QCoro::Task<void> removeDemoSchool(RestorePointService& restorePoints);

    // The first year of the school year under way on `today` (years start in August).
    static int schoolYearStart(QDate today);
    // "2025-2026"
    static QString cicloEscolar(int startYear);

private:
    KeyValueStore& m_store;
};

} // namespace tavoru
