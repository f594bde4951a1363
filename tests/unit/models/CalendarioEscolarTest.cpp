#include "CalendarioEscolar.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavoru;

namespace {

const QDateTime kNow(QDate(2025, 10, 7), QTime(11, 20, 30, 5));

const QByteArray kSnakeCase =
    R"({"id":"cal-qroo","centro_trabajo_id":null,"estado_republica":"Quintana Roo","ciclo_nombre":"2025-2026",)"
    R"("t1_inicio":"2025-09-01","t1_fin":"2025-11-28","t2_inicio":"2025-12-01","t2_fin":"2026-03-13",)"
    R"("t3_inicio":"2026-03-16","t3_fin":"2026-07-15",)"
    R"("eventos_especiales":[{"tipo":"vacaciones","inicio":"2025-12-22","fin":"2026-01-06","nota":{"x":[1,true]}},)"
    R"({"fecha":"2025-11-17","tipo":"festivo"}],"is_active":false,"created_at":"2025-08-01T12:00:00.000Z"})";

} // namespace

TEST(CalendarioEscolar, SnakeCaseDocumentComesBackUnchanged) {
    const auto calendario = test::read<CalendarioEscolar>(kSnakeCase, kNow);
    EXPECT_EQ(calendario.toJson(), kSnakeCase);
    EXPECT_EQ(calendario.estadoMexico(), QStringLiteral("Quintana Roo"));
    EXPECT_FALSE(calendario.centroTrabajoId().has_value());
    EXPECT_EQ(calendario.t2Fin(), QDate(2026, 3, 13));
    EXPECT_FALSE(calendario.isActive());
    ASSERT_EQ(calendario.eventosEspeciales().size(), 2);
    EXPECT_EQ(calendario.eventosEspeciales()[0].fin(), QStringLiteral("2026-01-06"));
}

TEST(CalendarioEscolar, CamelCaseReadsTheSameAndWritesSnakeCase) {
    const auto calendario = test::read<CalendarioEscolar>(
        R"({"id":"cal-qroo","centroTrabajoId":null,"estadoMexico":"Quintana Roo","cicloNombre":"2025-2026",)"
        R"("t1Inicio":"2025-09-01T00:00:00.000","t1Fin":"2025-11-28","t2Inicio":"2025-12-01","t2Fin":"2026-03-13",)"
        R"("t3Inicio":"2026-03-16","t3Fin":"2026-07-15T00:00:00Z",)"
        R"("eventosEspeciales":[{"tipo":"vacaciones","inicio":"2025-12-22","fin":"2026-01-06","nota":{"x":[1,true]}},)"
        R"({"fecha":"2025-11-17","tipo":"festivo"}],"isActive":false,"createdAt":"2025-08-01T12:00:00Z"})",
        kNow);
    EXPECT_EQ(calendario.toJson(), kSnakeCase);
}

TEST(CalendarioEscolar, MissingKeysTakeDefaults) {
    const auto calendario = test::read<CalendarioEscolar>(R"({"id":"c","centro_trabajo_id":"ct-1"})", kNow);
    EXPECT_TRUE(calendario.isActive());
    EXPECT_EQ(calendario.createdAt(), kNow);
    EXPECT_EQ(
        calendario.toJson(),
        QByteArray(R"({"id":"c","centro_trabajo_id":"ct-1","estado_republica":null,"ciclo_nombre":"",)"
                   R"("t1_inicio":"2025-10-07","t1_fin":"2025-10-07","t2_inicio":"2025-10-07",)"
                   R"("t2_fin":"2025-10-07","t3_inicio":"2025-10-07","t3_fin":"2025-10-07",)"
                   R"("eventos_especiales":[],"is_active":true,"created_at":"2025-10-07T11:20:30.005"})"));

    // Null under an accepted key is the default too; the snake_case key wins when both are present.
    const auto mixed = test::read<CalendarioEscolar>(
        R"({"id":"c","is_active":null,"t1_inicio":null,"ciclo_nombre":"A","cicloNombre":"B"})", kNow);
    EXPECT_TRUE(mixed.isActive());
    EXPECT_EQ(mixed.t1Inicio(), kNow.date());
    EXPECT_EQ(mixed.cicloNombre(), QStringLiteral("A"));
}

TEST(CalendarioEscolar, RejectsMalformedDocuments) {
    const char* cases[] = {
        R"({"ciclo_nombre":"2025-2026"})",
        R"({"id":null})",
        R"({"id":12})",
        R"({"id":"c","t1_inicio":20250901})",
        R"({"id":"c","t3Fin":"15/07/2026"})",
        R"({"id":"c","ciclo_nombre":2025})",
        R"({"id":"c","estado_republica":true})",
        R"({"id":"c","is_active":"true"})",
        R"({"id":"c","eventos_especiales":"ninguno"})",
        R"({"id":"c","eventosEspeciales":[{"tipo":"cte"},"festivo"]})",
        R"({"id":"c","created_at":1700000000})",
    };
    for (const char* json : cases)
        EXPECT_THROW(test::read<CalendarioEscolar>(json, kNow), RecordFormatError) << json;
}

TEST(CalendarioEscolar, FallbackFollowsTheSchoolYear) {
    const struct {
        QDate today;
        const char* ciclo;
        int startYear;
    } cases[] = {
        {QDate(2026, 7, 31), "2025-2026", 2025},
        {QDate(2026, 8, 1), "2026-2027", 2026},
        {QDate(2026, 1, 1), "2025-2026", 2025},
        {QDate(2025, 12, 31), "2025-2026", 2025},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ciclo);
        const auto calendario = CalendarioEscolar::fallback(c.today, kNow);
        const int y = c.startYear;
        EXPECT_EQ(calendario.cicloNombre(), QString::fromLatin1(c.ciclo));
        EXPECT_EQ(calendario.getTrimesterRange(1), std::make_pair(QDate(y, 8, 28), QDate(y, 11, 30)));
        EXPECT_EQ(calendario.getTrimesterRange(2), std::make_pair(QDate(y, 12, 1), QDate(y + 1, 3, 31)));
        EXPECT_EQ(calendario.getTrimesterRange(3), std::make_pair(QDate(y + 1, 4, 1), QDate(y + 1, 7, 15)));
    }
    // No id is written for the built-in calendar.
    EXPECT_EQ(
        CalendarioEscolar::fallback(QDate(2026, 8, 1), kNow).toJson(),
        QByteArray(R"({"centro_trabajo_id":null,"estado_republica":null,"ciclo_nombre":"2026-2027",)"
                   R"("t1_inicio":"2026-08-28","t1_fin":"2026-11-30","t2_inicio":"2026-12-01",)"
                   R"("t2_fin":"2027-03-31","t3_inicio":"2027-04-01","t3_fin":"2027-07-15",)"
                   R"("eventos_especiales":[],"is_active":true,"created_at":"2025-10-07T11:20:30.005"})"));
}

TEST(CalendarioEscolar, TrimesterNumberOutsideOneToThreeFails) {
    const auto calendario = CalendarioEscolar::fallback(QDate(2025, 9, 1), kNow);
    for (int trimestre : {0, 4, -1}) {
        try {
            (void)calendario.getTrimesterRange(trimestre);
            ADD_FAILURE() << trimestre;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid trimester number");
        }
    }
}

TEST(CalendarioEscolar, EventsAndCopies) {
    const auto excepcion = EventoEspecial::excepcion(QDate(2025, 3, 5), QStringLiteral("Lluvia \"intensa\""));
    EXPECT_EQ(excepcion.toJson(),
              QByteArray(R"({"fecha":"2025-03-05","tipo":"excepcion","motivo":"Lluvia \"intensa\""})"));
    EXPECT_EQ(excepcion.tipo(), QStringLiteral("excepcion"));
    EXPECT_EQ(excepcion.fecha(), QStringLiteral("2025-03-05"));

    const auto original = test::read<CalendarioEscolar>(kSnakeCase, kNow);
    const auto copy = original.copyWith({excepcion});
    EXPECT_EQ(
        copy.toJson(),
        QByteArray(kSnakeCase)
            .replace(
                R"([{"tipo":"vacaciones","inicio":"2025-12-22","fin":"2026-01-06","nota":{"x":[1,true]}},)"
                R"({"fecha":"2025-11-17","tipo":"festivo"}])",
                "[" + excepcion.toJson() + "]"));

    // Entries that are not text read as absent, but the object is written back as it was.
    const auto odd = test::read<CalendarioEscolar>(
        R"({"id":"c","eventos_especiales":[{"tipo":5,"fecha":null,"motivo":"ok"}]})", kNow);
    const EventoEspecial& evento = odd.eventosEspeciales().front();
    EXPECT_FALSE(evento.tipo().has_value());
    EXPECT_FALSE(evento.fecha().has_value());
    EXPECT_EQ(evento.motivo(), QStringLiteral("ok"));
    EXPECT_EQ(evento.toJson(), QByteArray(R"({"tipo":5,"fecha":null,"motivo":"ok"})"));
}
