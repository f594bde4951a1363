#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tavoru {

// First and last school day of a trimester, both included.
using TrimesterRange = std::pair<QDate, QDate>;

enum class TrimesterStatus { EnCurso, Finalizado, Proximo };

// "1 Sep - 28 Nov": days without leading zeros, short Spanish month names, no year.
QString formatRange(const TrimesterRange& range);

// Where `today` lies against the range, both days counting as inside it.
TrimesterStatus trimesterStatus(const TrimesterRange& range, const QDate& today);
// "En curso", "Finalizado", "Próximo".
QString trimesterStatusText(TrimesterStatus status);

struct ActiveTrimester {
    int numero = 0; // 1-based
    TrimesterRange range;
};

// The first trimester whose range holds `today`; outside every range (before the first, between two,
// after the last) the last one. None without ranges.
std::optional<ActiveTrimester> activeTrimester(const QList<TrimesterRange>& ranges, const QDate& today);

} // namespace tavoru
