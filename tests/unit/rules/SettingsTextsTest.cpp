#include "SettingsTexts.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(SettingsTexts, TheStatesAreTheThirtyTwoInOrder) {
    const QStringList& estados = estadosRepublica();
    ASSERT_EQ(estados.size(), 32);
    EXPECT_EQ(estados.first(), QStringLiteral("Aguascalientes"));
    EXPECT_EQ(estados.last(), QStringLiteral("Zacatecas"));
    EXPECT_TRUE(estados.contains(QStringLiteral("Quintana Roo")));
    EXPECT_EQ(QSet<QString>(estados.begin(), estados.end()).size(), 32);
}

TEST(SettingsTexts, RangesAndMomentsUseShortSpanishMonths) {
    EXPECT_EQ(trimesterRangeText(QDate(2025, 8, 25), QDate(2025, 11, 28)),
              QStringLiteral("25 Ago 2025 - 28 Nov 2025"));
    EXPECT_EQ(trimesterRangeText(QDate(2026, 1, 5), QDate(2026, 3, 1)),
              QStringLiteral("5 Ene 2026 - 1 Mar 2026"));
    EXPECT_EQ(momentText(QDateTime(QDate(2026, 12, 3), QTime(9, 5, 59))),
              QStringLiteral("3 Dic 2026, 09:05"));
}

TEST(SettingsTexts, TheLastUploadIsNamedRelativeToToday) {
    const QDateTime now(QDate(2026, 12, 14), QTime(22, 30));
    const struct {
        std::optional<QDateTime> last;
        const char* sentence;
    } cases[] = {
        {std::nullopt, "Desde esta computadora aún no se ha subido ninguna copia a la nube."},
        {QDateTime(), "Desde esta computadora aún no se ha subido ninguna copia a la nube."},
        {QDateTime(QDate(2026, 12, 14), QTime(0, 1)),
         "La última copia subida a la nube es de hoy a las 00:01."},
        {QDateTime(QDate(2026, 12, 13), QTime(23, 59)),
         "La última copia subida a la nube es de ayer a las 23:59."},
        {QDateTime(QDate(2026, 12, 3), QTime(9, 12)),
         "La última copia subida a la nube es del 3 Dic 2026, 09:12."},
        // A clock set back: an upload "tomorrow" is named by its date, never as today.
        {QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
         "La última copia subida a la nube es del 15 Dic 2026, 08:00."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(lastUploadSentence(c.last, now), QString::fromUtf8(c.sentence));
    }
}

TEST(SettingsTexts, TheLastPullIsNamedRelativeToToday) {
    const QDateTime now(QDate(2026, 12, 14), QTime(22, 30));
    const struct {
        std::optional<QDateTime> last;
        const char* sentence;
    } cases[] = {
        {std::nullopt, "Esta computadora aún no ha traído cambios de la nube."},
        {QDateTime(), "Esta computadora aún no ha traído cambios de la nube."},
        {QDateTime(QDate(2026, 12, 14), QTime(10, 31)),
         "Los últimos cambios de la nube llegaron hoy a las 10:31."},
        {QDateTime(QDate(2026, 12, 13), QTime(18, 5)),
         "Los últimos cambios de la nube llegaron ayer a las 18:05."},
        {QDateTime(QDate(2026, 12, 3), QTime(9, 12)),
         "Los últimos cambios de la nube llegaron el 3 Dic 2026, 09:12."},
        {QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
         "Los últimos cambios de la nube llegaron el 15 Dic 2026, 08:00."},
        // A UTC moment is named in local time, like the upload's.
        {QDateTime(QDate(2026, 12, 14), QTime(10, 31)).toUTC(),
         "Los últimos cambios de la nube llegaron hoy a las 10:31."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(lastPullSentence(c.last, now), QString::fromUtf8(c.sentence));
    }
}

TEST(SettingsTexts, SignOutNamesTheChangesNotInTheCloud) {
    const struct {
        qint64 pending;
        const char* question;
        const char* discard;
    } cases[] = {
        {1,
         "Tienes 1 cambio que aún no está en la nube. Al cerrar sesión se borra de esta computadora todo lo "
         "tuyo, así que súbelos o guarda un respaldo antes.",
         "Se perderá 1 cambio que no está en la nube."},
        {3,
         "Tienes 3 cambios que aún no están en la nube. Al cerrar sesión se borra de esta computadora todo "
         "lo tuyo, así que súbelos o guarda un respaldo antes.",
         "Se perderán 3 cambios que no están en la nube."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pending);
        EXPECT_EQ(signOutPendingText(c.pending), QString::fromUtf8(c.question));
        EXPECT_EQ(signOutDiscardText(c.pending), QString::fromUtf8(c.discard));
    }
}

TEST(SettingsTexts, RecordCountsAgreeInNumber) {
    EXPECT_EQ(recordCountsText(1, 2, 25), QStringLiteral("1 escuela, 2 grupos y 25 alumnos"));
    EXPECT_EQ(recordCountsText(0, 1, 1), QStringLiteral("0 escuelas, 1 grupo y 1 alumno"));
}

} // namespace
} // namespace tavoru
