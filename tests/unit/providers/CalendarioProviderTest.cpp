// The calendar holder: which stored calendar governs a school, the school's own copy, and the days
// on which the teacher suspends classes.
#include "CalendarioProvider.h"
#include "ProviderTestSupport.h"

#include <QSignalSpy>

using namespace tavoru;
using namespace tavoru::test;

namespace {

const QString kKey = QStringLiteral("calendarios_escolares");
const QDate kToday(2025, 10, 15);

struct Cal {
    const char* id;
    const char* escuela; // nullptr: a state calendar
    const char* estado;
    const char* t1Inicio;
    const char* t3Fin;
    bool active = true;
    const char* eventos = "[]";
};

QByteArray calJson(const Cal& c) {
    const auto text = [](const char* value) {
        return value ? QByteArray("\"") + value + "\"" : QByteArray("null");
    };
    return QByteArray(R"({"id":")") + c.id + R"(","centro_trabajo_id":)" + text(c.escuela) +
           R"(,"estado_republica":)" + text(c.estado) + R"(,"ciclo_nombre":"2025-2026","t1_inicio":")" +
           c.t1Inicio +
           R"(","t1_fin":"2025-11-28","t2_inicio":"2025-12-01","t2_fin":"2026-03-27","t3_inicio":"2026-04-13","t3_fin":")" +
           c.t3Fin + R"(","eventos_especiales":)" + c.eventos + R"(,"is_active":)" +
           (c.active ? "true" : "false") + R"(,"created_at":"2025-06-01T12:00:00.000"})";
}

void storeCalendars(const QList<Cal>& calendars) {
    QByteArrayList objects;
    for (const Cal& c : calendars)
        objects.append(calJson(c));
    storeText(kKey, "[" + objects.join(',') + "]");
}

CalendarioEscolar calendar(const Cal& c) {
    return CalendarioEscolar::fromJson(JsonDocument::parse(calJson(c)).object());
}

QByteArrayList eventTexts(const CalendarioEscolar& calendario) {
    QByteArrayList texts;
    for (const EventoEspecial& evento : calendario.eventosEspeciales())
        texts.append(evento.toJson());
    return texts;
}

std::optional<CalendarioEscolar> storedCalendar(const QString& id) {
    for (const CalendarioEscolar& c :
         LocalCalendarioRepository(test::TempStore::current()).getAllCalendarios()) {
        if (c.id() == id)
            return c;
    }
    return std::nullopt;
}

// Collects the console lines written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
        : m_previous(qInstallMessageHandler(&ConsoleCapture::handle)) {
        s_lines = &m_lines;
    }
    ~ConsoleCapture() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (s_lines)
            s_lines->append(message);
    }
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous;
    QStringList m_lines;
};

TEST(CalendarioProviderTest, WithoutStoredCalendarsTheBuiltInCalendarOfTheSchoolYearIsActive) {
    const struct {
        QDate today;
        const char* id;
        const char* nombre;
        QDate t1Inicio;
        QDate t3Fin;
    } cases[] = {
        {kToday, "sep-federal-2025-2026", "Calendario oficial SEP 2025-2026", QDate(2025, 9, 1),
         QDate(2026, 7, 15)},
        {QDate(2026, 7, 31), "sep-federal-2025-2026", "Calendario oficial SEP 2025-2026", QDate(2025, 9, 1),
         QDate(2026, 7, 15)},
        {QDate(2026, 8, 1), "sep-estimado-2026-2027", "Calendario estimado 2026-2027", QDate(2026, 8, 31),
         QDate(2027, 7, 15)},
        {QDate(2031, 3, 2), "sep-estimado-2030-2031", "Calendario estimado 2030-2031", QDate(2030, 8, 26),
         QDate(2031, 7, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TempStore temp;
        CalendarioProvider provider(temp.store());
        EXPECT_FALSE(provider.hasActiveCalendario());
        QSignalSpy spy(&provider, &CalendarioProvider::changed);

        provider.loadCalendario(QStringLiteral("c1"), QStringLiteral("Yucatán"), c.today);

        EXPECT_EQ(spy.count(), 2);
        EXPECT_TRUE(provider.hasActiveCalendario());
        const CalendarioEscolar active = provider.activeCalendario();
        EXPECT_EQ(active.id(), QString::fromUtf8(c.id));
        EXPECT_EQ(active.estadoMexico(), QStringLiteral("Federal"));
        EXPECT_EQ(active.t1Inicio(), c.t1Inicio);
        EXPECT_EQ(active.t3Fin(), c.t3Fin);
        EXPECT_EQ(CalendarioProvider::nombreCalendario(active), QString::fromUtf8(c.nombre));
        EXPECT_EQ(provider.nombreCalendarioVigente(QStringLiteral("c1"), QStringLiteral("Yucatán"), c.today),
                  QString::fromUtf8(c.nombre));
    }
    // Christmas is no school day any more without a downloaded calendar.
    TempStore temp;
    CalendarioProvider provider(temp.store());
    provider.loadCalendario(std::nullopt, QStringLiteral("Yucatán"), QDate(2026, 12, 19));
    EXPECT_EQ(provider.util().getTipoDia(QDate(2026, 12, 25)), TipoDiaEscolar::festivo);
    EXPECT_EQ(provider.util().getTipoDia(QDate(2027, 2, 1)), TipoDiaEscolar::festivo);
}

struct SelectCase {
    const char* name;
    QList<Cal> stored;
    const char* escuela; // school asked for, or none
    const char* estado;
    QDate today;
    const char* expected; // id of the active calendar
};

void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.name;
}

class CalendarioProviderSelectionTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(CalendarioProviderSelectionTest, LoadActivatesTheBestCalendar) {
    const SelectCase& c = GetParam();
    TempStore temp;
    storeCalendars(c.stored);
    CalendarioProvider provider(temp.store());
    provider.loadCalendario(c.escuela ? std::optional<QString>(QString::fromUtf8(c.escuela)) : std::nullopt,
                            QString::fromUtf8(c.estado), c.today);
    EXPECT_TRUE(provider.hasActiveCalendario());
    EXPECT_EQ(provider.activeCalendario().id(), QString::fromUtf8(c.expected));
}

const char* const QR = "Quintana Roo";
const char* const kOficial = "sep-federal-2025-2026";

INSTANTIATE_TEST_SUITE_P(Cases, CalendarioProviderSelectionTest,
                         ::testing::Values(
                             // Dates: several calendars of one state.
                             SelectCase{"both_cover_later_start_wins",
                                        {{"a", nullptr, QR, "2025-08-25", "2026-07-15"},
                                         {"b", nullptr, QR, "2025-09-01", "2026-07-10"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "b"},
                             SelectCase{"both_cover_later_start_wins_stored_second",
                                        {{"b", nullptr, QR, "2025-09-01", "2026-07-10"},
                                         {"a", nullptr, QR, "2025-08-25", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "b"},
                             SelectCase{"none_covers_later_end_wins",
                                        {{"a", nullptr, QR, "2025-09-01", "2026-07-10"},
                                         {"b", nullptr, QR, "2025-08-25", "2026-07-20"}},
                                        nullptr,
                                        QR,
                                        QDate(2026, 7, 25),
                                        "b"},
                             SelectCase{"covering_beats_later_dates",
                                        {{"a", nullptr, QR, "2025-08-25", "2026-07-15"},
                                         {"n", nullptr, QR, "2026-08-24", "2027-07-15"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "a"},
                             SelectCase{"first_day_covers",
                                        {{"a", nullptr, QR, "2025-08-25", "2026-07-10"},
                                         {"b", nullptr, QR, "2025-08-26", "2026-07-20"}},
                                        nullptr,
                                        QR,
                                        QDate(2025, 8, 25),
                                        "a"},
                             SelectCase{"last_day_covers",
                                        {{"a", nullptr, QR, "2025-08-25", "2026-07-15"},
                                         {"b", nullptr, QR, "2026-07-16", "2027-07-10"}},
                                        nullptr,
                                        QR,
                                        QDate(2026, 7, 15),
                                        "a"},
                             SelectCase{"equal_covering_stored_first",
                                        {{"k2", nullptr, QR, "2025-08-25", "2026-07-15"},
                                         {"k1", nullptr, QR, "2025-08-25", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "k2"},
                             SelectCase{"equal_not_covering_stored_first",
                                        {{"k2", nullptr, QR, "2025-08-25", "2026-07-15"},
                                         {"k1", nullptr, QR, "2025-08-25", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        QDate(2026, 7, 25),
                                        "k2"},
                             // Which state.
                             SelectCase{"own_state_before_federal",
                                        {{"f", nullptr, "Federal", "2025-09-01", "2026-07-15"},
                                         {"q", nullptr, QR, "2025-08-25", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "q"},
                             SelectCase{"federal_when_state_has_none",
                                        {{"y", nullptr, "Yucatán", "2025-09-01", "2026-07-15"},
                                         {"f", nullptr, "Federal", "2025-08-25", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "f"},
                             SelectCase{"best_of_any_state_without_federal",
                                        {{"y", nullptr, "Yucatán", "2025-08-25", "2026-07-15"},
                                         {"j", nullptr, "Jalisco", "2025-09-01", "2026-07-10"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "j"},
                             SelectCase{"inactive_state_calendar_ignored",
                                        {{"q", nullptr, QR, "2025-09-01", "2026-07-15", false},
                                         {"f", nullptr, "Federal", "2025-08-25", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "f"},
                             SelectCase{"only_inactive_gives_the_built_in_one",
                                        {{"q", nullptr, QR, "2025-09-01", "2026-07-15", false}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        kOficial},
                             SelectCase{
                                 "nothing_stored_gives_the_built_in_one", {}, "c1", QR, kToday, kOficial},
                             // School calendars.
                             SelectCase{"school_calendar_before_state",
                                        {{"q", nullptr, QR, "2025-09-01", "2026-07-15"},
                                         {"s", "c1", QR, "2025-08-25", "2026-07-10"}},
                                        "c1",
                                        QR,
                                        kToday,
                                        "s"},
                             SelectCase{"inactive_school_calendar_ignored",
                                        {{"s", "c1", QR, "2025-08-25", "2026-07-10", false},
                                         {"q", nullptr, QR, "2025-09-01", "2026-07-15"}},
                                        "c1",
                                        QR,
                                        kToday,
                                        "q"},
                             SelectCase{"best_of_the_schools_calendars",
                                        {{"s1", "c1", QR, "2024-08-26", "2025-07-16"},
                                         {"s2", "c1", QR, "2025-08-25", "2026-07-15"}},
                                        "c1",
                                        QR,
                                        kToday,
                                        "s2"},
                             SelectCase{"another_schools_calendar_is_not_a_state_calendar",
                                        {{"s", "c2", QR, "2025-09-01", "2026-07-15"},
                                         {"f", nullptr, "Federal", "2025-08-25", "2026-07-15"}},
                                        "c1",
                                        QR,
                                        kToday,
                                        "f"},
                             SelectCase{"no_school_asked_school_calendar_unused",
                                        {{"s", "c1", QR, "2025-09-01", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        kOficial},
                             // A state calendar of a past school year governs none of today's days.
                             SelectCase{"past_years_state_calendar_gives_the_built_in_one",
                                        {{"q", nullptr, QR, "2024-08-26", "2025-07-16"},
                                         {"f", nullptr, "Federal", "2024-08-26", "2025-07-16"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        kOficial},
                             SelectCase{"past_years_federal_skipped_for_this_years_of_any_state",
                                        {{"f", nullptr, "Federal", "2024-08-26", "2025-07-16"},
                                         {"y", nullptr, "Yucatán", "2025-08-25", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        kToday,
                                        "y"},
                             SelectCase{"summer_break_keeps_the_years_state_calendar",
                                        {{"q", nullptr, QR, "2025-08-25", "2026-07-15"}},
                                        nullptr,
                                        QR,
                                        QDate(2026, 7, 31),
                                        "q"},
                             SelectCase{"estimate_once_the_published_year_is_over",
                                        {{"q", nullptr, QR, "2025-08-25", "2026-07-15"}},
                                        "c1",
                                        QR,
                                        QDate(2026, 12, 19),
                                        "sep-estimado-2026-2027"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CalendarioProviderTest, LoadWritesWhichCalendarWasChosen) {
    const struct {
        const char* name;
        QList<Cal> stored;
        QStringList lines;
    } cases[] = {
        {"escuela",
         {{"k-esc", "c1", QR, "2025-08-25", "2026-07-15"},
          {"k-qroo", nullptr, QR, "2025-08-25", "2026-07-15"}},
         {QStringLiteral("📅 Calendario: ESCUELA → \"2025-2026\" (id: k-esc)")}},
        {"estatal",
         {{"k-qroo", nullptr, QR, "2025-08-25", "2026-07-15"}},
         {QStringLiteral("📅 Calendario: ESTATAL → \"Quintana Roo 2025-2026\" (id: k-qroo)")}},
        {"estatal federal",
         {{"k-fed", nullptr, "Federal", "2025-08-25", "2026-07-15"}},
         {QStringLiteral("📅 Calendario: ESTATAL → \"Federal 2025-2026\" (id: k-fed)")}},
        {"integrado",
         {},
         {QStringLiteral("📅 Calendario: INTEGRADO → \"Calendario oficial SEP 2025-2026\" (no hay calendarios "
                         "en local storage para estado=\"Quintana Roo\")")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempStore temp;
        storeCalendars(c.stored);
        CalendarioProvider provider(temp.store());
        ConsoleCapture console;
        provider.loadCalendario(QStringLiteral("c1"), QString::fromUtf8(QR), kToday);
        EXPECT_EQ(console.lines(), c.lines);
    }
}

TEST(CalendarioProviderTest, LoadByEstadoDoesNothingWhileASchoolsOwnCalendarIsActive) {
    TempStore temp;
    storeCalendars({{"q", nullptr, QR, "2025-08-25", "2026-07-15"},
                    {"y", nullptr, "Yucatán", "2025-08-25", "2026-07-15"},
                    {"s", "c1", QR, "2025-08-25", "2026-07-15"}});
    CalendarioProvider provider(temp.store());

    provider.loadCalendarioByEstado(QStringLiteral("Yucatán"), kToday);
    EXPECT_EQ(provider.activeCalendario().id(), QStringLiteral("y"));
    provider.loadCalendarioByEstado(QString::fromUtf8(QR), kToday);
    EXPECT_EQ(provider.activeCalendario().id(), QStringLiteral("q"));

    provider.loadCalendario(QStringLiteral("c1"), QString::fromUtf8(QR), kToday);
    ASSERT_EQ(provider.activeCalendario().id(), QStringLiteral("s"));
    QSignalSpy spy(&provider, &CalendarioProvider::changed);
    provider.loadCalendarioByEstado(QStringLiteral("Yucatán"), kToday);
    EXPECT_EQ(provider.activeCalendario().id(), QStringLiteral("s"));
    EXPECT_EQ(spy.count(), 0);
}

TEST(CalendarioProviderTest, SaveCalendarioEscuelaNeverOverwritesAStateCalendar) {
    const QDateTime now(kToday, QTime(8, 0));
    const QDateTime stateCreated(QDate(2025, 6, 1), QTime(12, 0));
    const char* const festivo = R"([{"tipo":"festivo","fecha":"2025-11-17"}])";
    const struct {
        const char* name;
        CalendarioEscolar given;
        bool keepsId;
        QDateTime createdAt;
    } cases[] = {
        {"state calendar", calendar({"k-qroo", nullptr, QR, "2025-08-25", "2026-07-15", true, festivo}),
         false, stateCreated},
        {"fallback", CalendarioEscolar::fallback(kToday, QDateTime(QDate(2025, 1, 1), QTime(0, 0))), false,
         now},
        {"school calendar", calendar({"k-esc", "c1", QR, "2025-09-01", "2026-07-10", true, festivo}), true,
         stateCreated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempStore temp;
        storeCalendars({{"k-qroo", nullptr, QR, "2025-08-25", "2026-07-15", true, festivo},
                        {"k-esc", "c1", QR, "2025-09-01", "2026-07-10", true, festivo}});
        CalendarioProvider provider(temp.store());
        QSignalSpy spy(&provider, &CalendarioProvider::changed);

        provider.saveCalendarioEscuela(QStringLiteral("c1"), c.given, now);

        EXPECT_EQ(spy.count(), 1);
        const CalendarioEscolar saved = provider.activeCalendario();
        if (c.keepsId) {
            EXPECT_EQ(saved.id(), c.given.id());
        } else {
            EXPECT_TRUE(isUuid(saved.id())) << saved.id().toStdString();
        }
        EXPECT_EQ(saved.createdAt(), c.createdAt);
        EXPECT_EQ(saved.centroTrabajoId(), QStringLiteral("c1"));
        EXPECT_EQ(saved.estadoMexico(), c.given.estadoMexico());
        EXPECT_EQ(saved.cicloNombre(), c.given.cicloNombre());
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(saved.getTrimesterRange(t), c.given.getTrimesterRange(t)) << t;
        EXPECT_EQ(eventTexts(saved), eventTexts(c.given));

        const auto stored = storedCalendar(saved.id());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->toJson(), saved.toJson());
        EXPECT_EQ(LocalCalendarioRepository(temp.store()).getAllCalendarios().size(), c.keepsId ? 2 : 3);
        EXPECT_FALSE(storedCalendar(QStringLiteral("k-qroo")).value().centroTrabajoId());
    }
}

TEST(CalendarioProviderTest, ExceptionWhileTheBuiltInCalendarIsActiveCreatesTheSchoolsCalendar) {
    TempStore temp;
    CalendarioProvider provider(temp.store());
    provider.loadCalendario(QStringLiteral("c1"), QStringLiteral("Yucatán"), kToday);
    const CalendarioEscolar integrado = provider.activeCalendario();
    ASSERT_EQ(integrado.id(), QString::fromUtf8(kOficial));

    provider.addExcepcion(QStringLiteral("c1"), QDate(2025, 10, 20), QStringLiteral("Junta de padres"));

    const CalendarioEscolar escuela = provider.activeCalendario();
    EXPECT_TRUE(isUuid(escuela.id())) << escuela.id().toStdString();
    EXPECT_EQ(escuela.centroTrabajoId(), QStringLiteral("c1"));
    // Copied like a state calendar's.
    EXPECT_EQ(escuela.createdAt(), integrado.createdAt());
    for (int t = 1; t <= 3; ++t)
        EXPECT_EQ(escuela.getTrimesterRange(t), integrado.getTrimesterRange(t)) << t;
    // A full copy: the published days off plus the exception.
    QByteArrayList expected = eventTexts(integrado);
    expected.append(R"({"fecha":"2025-10-20","tipo":"excepcion","motivo":"Junta de padres"})");
    EXPECT_EQ(eventTexts(escuela), expected);
    EXPECT_EQ(CalendarioProvider::nombreCalendario(escuela), QStringLiteral("Calendario de la escuela"));
    EXPECT_EQ(provider.util().getTipoDia(QDate(2025, 11, 17)), TipoDiaEscolar::festivo);
    EXPECT_EQ(provider.util().getTipoDia(QDate(2025, 10, 20)), TipoDiaEscolar::excepcion);
    EXPECT_EQ(provider.util().getMotivoExcepcion(QDate(2025, 10, 20)), QStringLiteral("Junta de padres"));

    // From now on the school's own calendar is chosen.
    CalendarioProvider later(temp.store());
    later.loadCalendario(QStringLiteral("c1"), QStringLiteral("Yucatán"), kToday);
    EXPECT_EQ(later.activeCalendario().id(), escuela.id());
}

TEST(CalendarioProviderTest, ExceptionTwiceOnOneDayKeepsOnlyTheSecondReason) {
    TempStore temp;
    const char* const eventos =
        R"([{"tipo":"festivo","fecha":"2025-10-20","nota":"x"},{"fecha":"2025-10-21","tipo":"excepcion","motivo":"Otro"}])";
    storeCalendars({{"k-qroo", nullptr, QR, "2025-08-25", "2026-07-15", true, eventos}});
    CalendarioProvider provider(temp.store());
    provider.loadCalendario(QStringLiteral("c1"), QString::fromUtf8(QR), kToday);

    provider.addExcepcion(QStringLiteral("c1"), QDate(2025, 10, 20), QStringLiteral("Junta"));
    const QString escuelaId = provider.activeCalendario().id();
    provider.addExcepcion(QStringLiteral("c1"), QDate(2025, 10, 20), QStringLiteral("Simulacro"));

    EXPECT_EQ(provider.activeCalendario().id(), escuelaId);
    const QByteArray expected =
        R"([{"tipo":"festivo","fecha":"2025-10-20","nota":"x"},{"fecha":"2025-10-21","tipo":"excepcion","motivo":"Otro"},)"
        R"({"fecha":"2025-10-20","tipo":"excepcion","motivo":"Simulacro"}])";
    EXPECT_TRUE(storedText(kKey).contains(R"("eventos_especiales":)" + expected))
        << storedText(kKey).toStdString();
    EXPECT_FALSE(storedText(kKey).contains("Junta"));
    // The state calendar plus the school's one; the state's events are untouched.
    ASSERT_EQ(LocalCalendarioRepository(temp.store()).getAllCalendarios().size(), 2);
    EXPECT_EQ(eventTexts(storedCalendar(QStringLiteral("k-qroo")).value()).size(), 2);
}

TEST(CalendarioProviderTest, RemoveExcepcionSavesTheSchoolsCopyWithoutThatDaysExceptions) {
    const char* const eventos =
        R"([{"fecha":"2025-10-20","tipo":"excepcion","motivo":"A"},{"tipo":"festivo","fecha":"2025-10-20"},)"
        R"({"fecha":"2025-10-20","tipo":"excepcion","motivo":"B"},{"fecha":"2025-10-21","tipo":"excepcion","motivo":"C"}])";
    const struct {
        const char* name;
        QDate day;
        QByteArrayList expected;
    } cases[] = {
        {"every exception of the day",
         QDate(2025, 10, 20),
         {R"({"tipo":"festivo","fecha":"2025-10-20"})",
          R"({"fecha":"2025-10-21","tipo":"excepcion","motivo":"C"})"}},
        {"nothing to remove",
         QDate(2025, 12, 1),
         {R"({"fecha":"2025-10-20","tipo":"excepcion","motivo":"A"})",
          R"({"tipo":"festivo","fecha":"2025-10-20"})",
          R"({"fecha":"2025-10-20","tipo":"excepcion","motivo":"B"})",
          R"({"fecha":"2025-10-21","tipo":"excepcion","motivo":"C"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempStore temp;
        storeCalendars({{"k-qroo", nullptr, QR, "2025-08-25", "2026-07-15", true, eventos}});
        CalendarioProvider provider(temp.store());
        provider.loadCalendario(QStringLiteral("c1"), QString::fromUtf8(QR), kToday);
        QSignalSpy spy(&provider, &CalendarioProvider::changed);

        provider.removeExcepcion(QStringLiteral("c1"), c.day);

        EXPECT_EQ(spy.count(), 1);
        const CalendarioEscolar escuela = provider.activeCalendario();
        EXPECT_EQ(escuela.centroTrabajoId(), QStringLiteral("c1"));
        EXPECT_EQ(eventTexts(escuela), c.expected);
        EXPECT_EQ(eventTexts(storedCalendar(escuela.id()).value()), c.expected);
        EXPECT_EQ(eventTexts(storedCalendar(QStringLiteral("k-qroo")).value()).size(), 4);
    }
}

TEST(CalendarioProviderTest, ExceptionsWithNoActiveCalendarDoNothing) {
    TempStore temp;
    CalendarioProvider provider(temp.store());
    QSignalSpy spy(&provider, &CalendarioProvider::changed);

    provider.addExcepcion(QStringLiteral("c1"), QDate(2025, 10, 20), QStringLiteral("Junta"));
    provider.removeExcepcion(QStringLiteral("c1"), QDate(2025, 10, 20));

    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(provider.hasActiveCalendario());
    EXPECT_FALSE(temp.store().documentText(kKey));
    // Nothing active reads as the fallback of the current school year.
    EXPECT_EQ(provider.activeCalendario().cicloNombre(), CalendarioEscolar::fallback().cicloNombre());
}

} // namespace

namespace {

TEST(CalendarioProviderTest, NameOfTheCalendarInForce) {
    const struct {
        const char* name;
        QList<Cal> stored;
        const char* escuela;
        const char* estado;
        const char* nombre;
    } cases[] = {
        {"school's own",
         {{"s", "c1", QR, "2025-08-25", "2026-07-15"}, {"q", nullptr, QR, "2025-08-25", "2026-07-15"}},
         "c1",
         QR,
         "Calendario de la escuela"},
        {"state",
         {{"q", nullptr, QR, "2025-08-25", "2026-07-15"}},
         "c1",
         QR,
         "Calendario de Quintana Roo 2025-2026"},
        {"federal",
         {{"f", nullptr, "Federal", "2025-08-25", "2026-07-15"}},
         "c1",
         QR,
         "Calendario Federal 2025-2026"},
        // The copy of the published calendar that a download brings keeps its name.
        {"downloaded official",
         {{"f", nullptr, "Federal", "2025-08-25", "2026-07-15"},
          {kOficial, nullptr, "Federal", "2025-09-01", "2026-07-15"}},
         nullptr,
         QR,
         "Calendario oficial SEP 2025-2026"},
        {"built in", {}, "c1", QR, "Calendario oficial SEP 2025-2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempStore temp;
        storeCalendars(c.stored);
        CalendarioProvider provider(temp.store());
        const std::optional<QString> escuela =
            c.escuela ? std::optional<QString>(QString::fromUtf8(c.escuela)) : std::nullopt;
        QSignalSpy spy(&provider, &CalendarioProvider::changed);

        EXPECT_EQ(provider.nombreCalendarioVigente(escuela, QString::fromUtf8(c.estado), kToday),
                  QString::fromUtf8(c.nombre));
        // Asking changes nothing.
        EXPECT_EQ(spy.count(), 0);
        EXPECT_FALSE(provider.hasActiveCalendario());
        provider.loadCalendario(escuela, QString::fromUtf8(c.estado), kToday);
        EXPECT_EQ(CalendarioProvider::nombreCalendario(provider.activeCalendario()),
                  QString::fromUtf8(c.nombre));
    }
    EXPECT_EQ(CalendarioProvider::nombreCalendario(CalendarioEscolar::fallback(kToday)),
              QStringLiteral("Calendario genérico 2025-2026"));
}

} // namespace
