#include "TrimesterStatus.h"

#include "SpanishDates.h"

namespace tavoru {

QString formatRange(const TrimesterRange& range) {
    return QStringLiteral("%1 %2 - %3 %4")
        .arg(range.first.day())
        .arg(abreviaturaMes(range.first.month()))
        .arg(range.second.day())
        .arg(abreviaturaMes(range.second.month()));
}

TrimesterStatus trimesterStatus(const TrimesterRange& range, const QDate& today) {
    if (today > range.second)
        return TrimesterStatus::Finalizado;
    if (today < range.first)
        return TrimesterStatus::Proximo;
    return TrimesterStatus::EnCurso;
}

QString trimesterStatusText(TrimesterStatus status) {
    switch (status) {
    case TrimesterStatus::EnCurso:
        return QStringLiteral("En curso");
    case TrimesterStatus::Finalizado:
        return QStringLiteral("Finalizado");
    case TrimesterStatus::Proximo:
        return QStringLiteral("Próximo");
    }
    return {};
}

std::optional<ActiveTrimester> activeTrimester(const QList<TrimesterRange>& ranges, const QDate& today) {
    if (ranges.isEmpty())
        return std::nullopt;
    for (int i = 0; i < ranges.size(); ++i) {
        if (trimesterStatus(ranges.at(i), today) == TrimesterStatus::EnCurso)
            return ActiveTrimester{i + 1, ranges.at(i)};
    }
    return ActiveTrimester{int(ranges.size()), ranges.last()};
}

} // namespace tavoru
