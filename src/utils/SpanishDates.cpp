#include "SpanishDates.h"

#include <array>

namespace tavoru {

namespace {

constexpr std::array<const char*, 12> kMeses = {"Enero",      "Febrero", "Marzo",     "Abril",
                                                "Mayo",       "Junio",   "Julio",     "Agosto",
                                                "Septiembre", "Octubre", "Noviembre", "Diciembre"};
constexpr std::array<const char*, 12> kMesesCortos = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                                      "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
constexpr std::array<const char*, 7> kDiasCortos = {"Lun", "Mar", "Mié", "Jue", "Vie", "Sáb", "Dom"};

template <std::size_t N> QString pick(const std::array<const char*, N>& names, int oneBased) {
    if (oneBased < 1 || oneBased > int(N))
        return {};
    return QString::fromUtf8(names[std::size_t(oneBased - 1)]);
}

} // namespace

QString nombreMes(int month) {
    return pick(kMeses, month);
}
QString nombreMesMayusculas(int month) {
    return nombreMes(month).toUpper();
}
QString abreviaturaMes(int month) {
    return pick(kMesesCortos, month);
}
QString abreviaturaDia(int dayOfWeek) {
    return pick(kDiasCortos, dayOfWeek);
}

QString fechaCorta(const QDate& date) {
    return QStringLiteral("%1 %2, %3").arg(date.day()).arg(abreviaturaMes(date.month())).arg(date.year());
}

QString fechaConAnio(const QDate& date) {
    return QStringLiteral("%1 %2 %3").arg(date.day()).arg(abreviaturaMes(date.month())).arg(date.year());
}

} // namespace tavoru
