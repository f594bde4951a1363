#pragma once

#include "CalendarioEscolar.h"
#include "TipoDiaEscolar.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace tavoru {

// Tells school days from the other days of one calendar. Built once from the calendar's events;
// cheap to query for every cell of a month grid.
class CalendarioSEP {
public:
    explicit CalendarioSEP(const CalendarioEscolar& calendario);

    TipoDiaEscolar getTipoDia(const QDate& fecha) const;
    bool isHabil(const QDate& fecha) const { return getTipoDia(fecha) == TipoDiaEscolar::habil; }
    // The text shown on a day's cell.
    QString obtenerTooltipInhabil(const QDate& fecha) const;
    std::optional<QString> getMotivoExcepcion(const QDate& fecha) const;

private:
    void addVacaciones(const QString& inicio, const QString& fin);

    QDate m_inicioCiclo;
    QDate m_finCiclo;
    QSet<QDate> m_vacaciones;
    QSet<QDate> m_consejoTecnico;
    QSet<QDate> m_festivos;
    QHash<QDate, QString> m_excepciones;
};

} // namespace tavoru
