/*
 * Checks how CalendarioSEP classifies single dates of a school year and what text it gives for
 * them. calendarioCon() splices a JSON array of events into a calendar record, test::read() turns
 * it into a CalendarioEscolar, and a CalendarioSEP built from that answers the date queries. The
 * table settles which rule wins when several apply to one day; the later tests follow a holiday
 * period across weekends and across a clock change.
 */
#include "CalendarioSEP.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace tavoru;

namespace {

// School year from Sunday 31 August 2025 to Wednesday 15 July 2026.
CalendarioEscolar calendarioCon(const QByteArray& eventos) {
    // eventos goes into the text as it is, so it must be a complete JSON array. The date and time
    // is handed on to CalendarioEscolar::fromJson as its extra argument; a fixed value keeps the
    // input the same on each run.
    return test::read<CalendarioEscolar>(R"({"id":"c","t1_inicio":"2025-08-31","t3_fin":"2026-07-15",)"
                                         R"("eventos_especiales":)" +
                                             eventos + "}",
                                         QDateTime(QDate(2025, 10, 1), QTime(9, 0)));
}

// Five entries bear on 20 October: two unreadable dates, a period without fin, one whose fin
// precedes its inicio and one whose fin is no date. The day must still come out as habil, so such
// entries are skipped without failing the rest.
const QByteArray kEventos = R"([
    {"tipo":"vacaciones","inicio":"2025-12-22","fin":"2026-01-06"},
    {"tipo":"cte","fecha":"2025-09-26"},
    {"tipo":"festivo","fecha":"2025-11-17"},
    {"tipo":"excepcion","fecha":"2025-11-17","motivo":"Lluvia intensa"},
    {"tipo":"festivo","fecha":"2025-11-20T00:00:00Z"},
    {"tipo":"excepcion","fecha":"2025-10-08"},
    {"tipo":"excepcion","fecha":"2025-10-09","motivo":"Primera"},
    {"tipo":"excepcion","fecha":"2025-10-09","motivo":"Segunda"},
    {"tipo":"excepcion","fecha":"2025-10-11","motivo":"Sábado"},
    {"tipo":"festivo","fecha":"20/10/2025"},
    {"tipo":"festivo","fecha":20251020},
    {"tipo":"vacaciones","inicio":"2025-10-20"},
    {"tipo":"vacaciones","inicio":"2025-10-21","fin":"2025-10-20"},
    {"tipo":"vacaciones","inicio":"2025-10-20","fin":"pronto"},
    {"tipo":"desconocido","fecha":"2025-10-21"},
    {"tipo":"vacaciones","fecha":"2025-10-22"},
    {"fecha":"2025-10-23"},
    {"tipo":"vacaciones","inicio":"2026-03-30T12:00:00","fin":"2026-04-01T06:00:00"},
    {"tipo":"vacaciones","inicio":"2026-07-13","fin":"2026-08-20"}
])";

// Sets the process's local time zone for one test and restores it afterwards.
class TimeZoneOverride {
public:
    explicit TimeZoneOverride(const char* zone)
        : m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps its own parsed copy of TZ, so the new value may go unnoticed until
        // tzset() runs.
        tzset();
    }
    ~TimeZoneOverride() {
        // An absent TZ and an empty one can mean different zones, so a variable that was not set
        // is removed again instead of being set to empty text.
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the variable a second time, possibly while a test still needs its zone.
    TimeZoneOverride(const TimeZoneOverride&) = delete;
    TimeZoneOverride& operator=(const TimeZoneOverride&) = delete;

private:
    bool m_hadPrevious;
    QByteArray m_previous;
};

} // namespace

// The rows fix the precedence. Outside the school year beats a weekend (30 August) and a holiday
// (16 July, in a period that runs to 20 August); a weekend beats an exception (11 October); an
// exception beats a public holiday (17 November). Of two exceptions on 9 October the later entry
// gives the reason.
TEST(CalendarioSEP, ClassifiesDaysAndNamesThem) {
    const CalendarioSEP sep(calendarioCon(kEventos));
    using enum TipoDiaEscolar;
    const struct {
        QDate fecha;
        TipoDiaEscolar tipo;
        const char* tooltip;
    } cases[] = {
        {QDate(2025, 8, 30), fueraDeCiclo, "Fuera de Ciclo Escolar"}, // Saturday before the first day
        {QDate(2025, 8, 31), finDeSemana, "Fin de Semana"},           // first day, a Sunday
        {QDate(2025, 9, 1), habil, "Día Hábil"},
        {QDate(2025, 9, 26), consejoTecnico, "Consejo Técnico Escolar"},
        {QDate(2025, 11, 17), excepcion, "Lluvia intensa"}, // exception on a public holiday
        {QDate(2025, 11, 20), festivo, "Suspensión de labores (Festivo)"},
        {QDate(2025, 10, 8), excepcion, "Excepción programada"},
        {QDate(2025, 10, 9), excepcion, "Segunda"},
        {QDate(2025, 10, 11), finDeSemana, "Fin de Semana"}, // exception on a Saturday
        {QDate(2025, 10, 20), habil, "Día Hábil"},           // unreadable and incomplete events
        {QDate(2025, 10, 21), habil, "Día Hábil"},
        {QDate(2025, 10, 22), habil, "Día Hábil"},
        {QDate(2025, 10, 23), habil, "Día Hábil"},
        {QDate(2025, 12, 23), vacaciones, "Vacaciones"},
        {QDate(2026, 3, 30), vacaciones, "Vacaciones"}, // 1.75 days: start day and one more
        {QDate(2026, 3, 31), vacaciones, "Vacaciones"},
        {QDate(2026, 4, 1), habil, "Día Hábil"},
        {QDate(2026, 7, 13), vacaciones, "Vacaciones"},
        {QDate(2026, 7, 15), vacaciones, "Vacaciones"}, // last day is inside
        {QDate(2026, 7, 16), fueraDeCiclo, "Fuera de Ciclo Escolar"},
        {QDate(2026, 7, 20), fueraDeCiclo, "Fuera de Ciclo Escolar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fecha.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(name(sep.getTipoDia(c.fecha)), name(c.tipo));
        EXPECT_EQ(sep.isHabil(c.fecha), c.tipo == habil);
        EXPECT_EQ(sep.obtenerTooltipInhabil(c.fecha), QString::fromUtf8(c.tooltip));
    }
    EXPECT_EQ(sep.getMotivoExcepcion(QDate(2025, 10, 9)), QStringLiteral("Segunda"));
    EXPECT_EQ(sep.getMotivoExcepcion(QDate(2025, 9, 1)), std::nullopt);
}

TEST(CalendarioSEP, WinterHolidaysKeepTheirWeekends) {
    const CalendarioSEP sep(
        calendarioCon(R"([{"tipo":"vacaciones","inicio":"2025-12-22","fin":"2026-01-06"}])"));
    int vacaciones = 0;
    for (QDate d(2025, 12, 22); d <= QDate(2026, 1, 6); d = d.addDays(1)) {
        // Qt numbers the days from Monday 1 to Sunday 7, so this covers both weekend days.
        const bool weekend = d.dayOfWeek() >= Qt::Saturday;
        EXPECT_EQ(sep.getTipoDia(d), weekend ? TipoDiaEscolar::finDeSemana : TipoDiaEscolar::vacaciones)
            << d.toString(Qt::ISODate).toStdString();
        vacaciones += weekend ? 0 : 1;
    }
    EXPECT_EQ(vacaciones, 12); // 16 days, 4 of them weekend days
    EXPECT_EQ(sep.getTipoDia(QDate(2025, 12, 19)), TipoDiaEscolar::habil);
    EXPECT_EQ(sep.getTipoDia(QDate(2026, 1, 7)), TipoDiaEscolar::habil);
}

TEST(CalendarioSEP, DaylightSavingChangeDoesNotShortenAHolidayPeriod) {
    // Europe/Madrid moves its clocks forward on 29 March 2026, so the period below is one hour short
    // of 18 whole days when measured in elapsed time.
    const TimeZoneOverride zone("Europe/Madrid");
    const CalendarioSEP sep(
        calendarioCon(R"([{"tipo":"vacaciones","inicio":"2026-03-23","fin":"2026-04-10"}])"));
    // The period lasts 18 * 24 - 1 = 431 hours, and 431 / 24 cut to whole days is 17, which would
    // end the holidays on 9 April. The missing hour must not cost the last day.
    EXPECT_EQ(sep.getTipoDia(QDate(2026, 4, 10)), TipoDiaEscolar::vacaciones);
    EXPECT_EQ(sep.getTipoDia(QDate(2026, 4, 13)), TipoDiaEscolar::habil);
}
