#include "CalendarioSEP.h"

#include "IsoDate.h"

namespace tavoru {

namespace {

// Whole days from `start` to `end`, truncated toward zero. Counted on the wall clock of start's
// zone: a daylight-saving change inside a holiday period must not cut its last day.
qint64 wholeDaysBetween(const QDateTime& start, const QDateTime& end) {
    const QDateTime endInStartZone = end.toTimeSpec(start.timeSpec());
    const QDateTime from(start.date(), start.time(), Qt::UTC);
    const QDateTime to(endInStartZone.date(), endInStartZone.time(), Qt::UTC);
    return from.msecsTo(to) / (24 * 3600 * 1000);
}

} // namespace

// Events whose date texts do not parse are skipped, as are entries that are not texts (the event
// reads them as absent): one bad event must not take the whole calendar down.
CalendarioSEP::CalendarioSEP(const CalendarioEscolar& calendario)
    : m_inicioCiclo(calendario.t1Inicio())
    , m_finCiclo(calendario.t3Fin()) {
    for (const EventoEspecial& evento : calendario.eventosEspeciales()) {
        const QString tipo = evento.tipo().value_or(QString());
        if (tipo == u"vacaciones" && evento.inicio() && evento.fin()) {
            addVacaciones(*evento.inicio(), *evento.fin());
            continue;
        }
        if (!evento.fecha())
            continue;
        const auto dia = parseIsoDate(*evento.fecha());
        if (!dia)
            continue;
        if (tipo == u"festivo")
            m_festivos.insert(*dia);
        else if (tipo == u"cte")
            m_consejoTecnico.insert(*dia);
        else if (tipo == u"excepcion")
            m_excepciones.insert(*dia, evento.motivo().value_or(QStringLiteral("Excepción programada")));
    }
}

void CalendarioSEP::addVacaciones(const QString& inicio, const QString& fin) {
    const auto start = parseIsoDateTime(inicio);
    const auto end = parseIsoDateTime(fin);
    if (!start || !end)
        return;
    const qint64 days = wholeDaysBetween(*start, *end);
    if (days < 0)
        return;
    // Days outside the school year classify as fueraDeCiclo first, so only the part inside is
    // kept; this also bounds the work for a period that spans centuries by mistake.
    const QDate first = start->date();
    const QDate from = std::max(first, m_inicioCiclo);
    const QDate to = first.daysTo(m_finCiclo) < days ? m_finCiclo : first.addDays(days);
    for (QDate dia = from; dia <= to; dia = dia.addDays(1))
        m_vacaciones.insert(dia);
}

TipoDiaEscolar CalendarioSEP::getTipoDia(const QDate& fecha) const {
    if (fecha < m_inicioCiclo || fecha > m_finCiclo)
        return TipoDiaEscolar::fueraDeCiclo;
    if (fecha.dayOfWeek() >= Qt::Saturday)
        return TipoDiaEscolar::finDeSemana;
    if (m_excepciones.contains(fecha))
        return TipoDiaEscolar::excepcion;
    if (m_festivos.contains(fecha))
        return TipoDiaEscolar::festivo;
    if (m_consejoTecnico.contains(fecha))
        return TipoDiaEscolar::consejoTecnico;
    if (m_vacaciones.contains(fecha))
        return TipoDiaEscolar::vacaciones;
    return TipoDiaEscolar::habil;
}

QString CalendarioSEP::obtenerTooltipInhabil(const QDate& fecha) const {
    switch (getTipoDia(fecha)) {
    case TipoDiaEscolar::habil:
        return QStringLiteral("Día Hábil");
    case TipoDiaEscolar::finDeSemana:
        return QStringLiteral("Fin de Semana");
    case TipoDiaEscolar::vacaciones:
        return QStringLiteral("Vacaciones");
    case TipoDiaEscolar::consejoTecnico:
        return QStringLiteral("Consejo Técnico Escolar");
    case TipoDiaEscolar::festivo:
        return QStringLiteral("Suspensión de labores (Festivo)");
    case TipoDiaEscolar::fueraDeCiclo:
        return QStringLiteral("Fuera de Ciclo Escolar");
    case TipoDiaEscolar::excepcion:
        return getMotivoExcepcion(fecha).value_or(QStringLiteral("Clases Suspendidas (Excepción)"));
    }
    return QStringLiteral("Día Hábil");
}

std::optional<QString> CalendarioSEP::getMotivoExcepcion(const QDate& fecha) const {
    const auto found = m_excepciones.constFind(fecha);
    if (found == m_excepciones.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace tavoru
