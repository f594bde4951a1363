// The students holder: ordering of a loaded group, reloads after changes, clearing by group.
#include "AlumnoProvider.h"
#include "LocalAlumnoRepository.h"
#include "ProviderTestSupport.h"

#include <QSignalSpy>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Test data for a student, reduced to the id and the fields that decide the order.
struct Nombre {
    const char* id;
    const char* paterno;
    std::optional<const char*> materno;
    const char* nombres;
};

// A missing second surname is passed on as nullopt and not as empty text, so the sorting cases can
// cover both forms.
Alumno alumno(const Nombre& n, const QString& grupoId = QStringLiteral("g1")) {
    return Alumno(QString::fromUtf8(n.id), grupoId, QStringLiteral("M-1"), QString::fromUtf8(n.paterno),
                  n.materno ? std::optional<QString>(QString::fromUtf8(*n.materno)) : std::nullopt,
                  QString::fromUtf8(n.nombres), QStringLiteral("Femenino"), 12, std::nullopt, std::nullopt);
}

// Writes to the current TempStore, so a test has to create one before calling this. Students are
// added one at a time, in list order, which the tie case depends on.
void storeAlumnos(const QList<Nombre>& nombres, const QString& grupoId = QStringLiteral("g1")) {
    LocalAlumnoRepository repository(test::TempStore::current());
    for (const Nombre& n : nombres)
        repository.addAlumno(alumno(n, grupoId));
}

struct OrderCase {
    const char* name;
    QList<Nombre> stored; // in stored order
    QStringList expected; // ids in held order
};

// GoogleTest finds this function through the namespace of OrderCase, so it must stay beside that
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class AlumnoProviderOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AlumnoProviderOrderTest, LoadSortsBySurnamesThenNames) {
    TempStore temp;
    storeAlumnos(GetParam().stored);
    AlumnoProvider provider(temp.store());
    provider.loadAlumnos(QStringLiteral("g1"));
    EXPECT_EQ(idsOf(provider.alumnos()), GetParam().expected);
}

// Lower-cased text is compared by code unit: u is 0x75, z 0x7A, á 0xE1 and ú 0xFA, which gives
// nuñez, núñez, zapata, ábrego in the first case. Where the second surname is missing or empty, m
// and e tie on surnames and are split by first name, luis before zoe. The tie case needs a stable
// sort. The closing lambda makes each case name part of a test name, so names must be unique and
// free of spaces and punctuation other than underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlumnoProviderOrderTest,
    ::testing::Values(
        // Code-unit order: accented capitals and ñ come after z, whatever a Spanish collation says.
        OrderCase{"accents_after_z",
                  {{"a", "Ábrego", "Luna", "Ana"},
                   {"z", "Zapata", "Luna", "Ana"},
                   {"n", "Nuñez", "Luna", "Ana"},
                   {"m", "Núñez", "Luna", "Ana"}},
                  {"n", "m", "z", "a"}},
        // Lower-cased first: a case-sensitive compare would put "LOPEZ" before "lara".
        OrderCase{"case_ignored", {{"u", "LOPEZ", "Ruiz", "Ana"}, {"l", "lara", "Ruiz", "Ben"}}, {"l", "u"}},
        OrderCase{"second_surname_before_names",
                  {{"a", "Ruiz", "Ávila", "Ana"}, {"g", "Ruiz", "Gómez", "Zoe"}},
                  {"g", "a"}},
        OrderCase{"missing_second_surname_is_empty",
                  {{"x", "Paz", "Abad", "Ana"}, {"m", "Paz", std::nullopt, "Zoe"}, {"e", "Paz", "", "Luis"}},
                  {"e", "m", "x"}},
        OrderCase{
            "ties_keep_stored_order",
            {{"t2", "Soto", "Vera", "Eva"}, {"t1", "soto", "VERA", "eva"}, {"t3", "Soto", "Vera", "Eva"}},
            {"t2", "t1", "t3"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AlumnoProviderTest, ChangesReloadTheStudentsOfTheChangedStudentsGroup) {
    TempStore temp;
    storeAlumnos({{"a1", "Luna", "Paz", "Ana"}, {"a2", "Mora", std::nullopt, "Beto"}}, QStringLiteral("g1"));
    storeAlumnos({{"b1", "Vega", std::nullopt, "Caro"}}, QStringLiteral("g2"));
    AlumnoProvider provider(temp.store());
    provider.loadAlumnos(QStringLiteral("g1"));
    // Created after the load, so the log starts with the add: one true when it begins and one
    // false when it ends.
    BusyLog log(provider);

    // Adding to a group other than the held one: the held list becomes that group's.
    provider.addAlumno(alumno({"b2", "Arce", std::nullopt, "Dora"}, QStringLiteral("g2")));
    EXPECT_EQ(idsOf(provider.alumnos()), (QStringList{"b2", "b1"}));
    EXPECT_EQ(log.seen(), (QList<bool>{true, false}));

    // A rename is written and re-sorted.
    provider.updateAlumno(alumno({"b2", "Zúñiga", std::nullopt, "Dora"}, QStringLiteral("g2")));
    // Zúñiga sorts after Vega, so the renamed b2 moves from first place to last.
    EXPECT_EQ(idsOf(provider.alumnos()), (QStringList{"b1", "b2"}));

    provider.deleteAlumno(alumno({"b1", "Vega", std::nullopt, "Caro"}, QStringLiteral("g2")));
    EXPECT_EQ(idsOf(provider.alumnos()), QStringList{"b2"});
    // A new repository reads the store itself, so this does not rest on the list the provider
    // holds. Group g1 must come through the changes to g2 untouched.
    EXPECT_EQ(idsOf(LocalAlumnoRepository(temp.store()).getAlumnos(QStringLiteral("g2"))), QStringList{"b2"});
    EXPECT_EQ(idsOf(LocalAlumnoRepository(temp.store()).getAlumnos(QStringLiteral("g1"))),
              (QStringList{"a1", "a2"}));
}

// The held list is emptied, and changed emitted once, when the deleted group is the loaded one. In
// the third case g3 has no students, so the list is empty from the start and deleting g1 stays
// silent.
TEST(AlumnoProviderTest, DeleteAlumnosPorGrupoEmptiesOnlyTheHeldGroup) {
    struct Case {
        const char* name;
        const char* loaded; // group held before, or none
        const char* deleted;
        int notifications;
        QStringList heldAfter;
    };
    const Case cases[] = {
        {"held group", "g1", "g1", 1, {}},
        {"other group", "g1", "g2", 0, {"a1"}},
        {"nothing held", "g3", "g1", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps the deletions of one from affecting the next.
        TempStore temp;
        storeAlumnos({{"a1", "Luna", "Paz", "Ana"}}, QStringLiteral("g1"));
        storeAlumnos({{"b1", "Vega", std::nullopt, "Caro"}}, QStringLiteral("g2"));
        AlumnoProvider provider(temp.store());
        provider.loadAlumnos(QString::fromUtf8(c.loaded));
        // Attached after the load, so signals from loadAlumnos() are not counted and the expected
        // number covers the deletion alone.
        QSignalSpy spy(&provider, &RecordProvider::changed);

        provider.deleteAlumnosPorGrupo(QString::fromUtf8(c.deleted));

        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_EQ(idsOf(provider.alumnos()), c.heldAfter);
        // The store loses the group's students either way.
        EXPECT_TRUE(LocalAlumnoRepository(temp.store()).getAlumnos(QString::fromUtf8(c.deleted)).isEmpty());
    }
}

} // namespace
