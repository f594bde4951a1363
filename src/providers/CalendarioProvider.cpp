#include "CalendarioProvider.h"

#include "IsoDate.h"
#include "Uuid.h"

#include <QDebug>

namespace tavoru {

CalendarioProvider::CalendarioProvider(KeyValueStore& store, QObject* parent)
    : QObject(parent)
    , m_repository(std::make_unique<LocalCalendarioRepository>(store)) {}

CalendarioEscolar CalendarioProvider::activeCalendario() const {
    return m_active ? *m_active : CalendarioEscolar::fallback();
}

void CalendarioProvider::loadCalendario(const std::optional<QString>& centroTrabajoId, const QString& estado,
                                        QDate today) {
    Q_EMIT changed();
    try {
        if (centroTrabajoId) {
            if (auto escuela = m_repository->getCalendarioEscuela(*centroTrabajoId, today)) {
                m_active = escuela;
                qInfo().noquote() << QStringLiteral("📅 Calendario: ESCUELA → \"%1\" (id: %2)")
                                         .arg(escuela->cicloNombre(), escuela->id());
                Q_EMIT changed();
                return;
            }
        }
        if (auto estatal = m_repository->getCalendarioEstatal(estado, today)) {
            m_active = estatal;
            qInfo().noquote() << QStringLiteral("📅 Calendario: ESTATAL → \"%1 %2\" (id: %3)")
                                     .arg(estatal->estadoMexico().value_or(QString()), estatal->cicloNombre(),
                                          estatal->id());
        } else {
            m_active = CalendarioEscolar::fallback(today);
            qInfo().noquote() << QStringLiteral(
                                     "📅 Calendario: FALLBACK hardcodeado (no hay calendarios en local "
                                     "storage para estado=\"%1\")")
                                     .arg(estado);
            qInfo().noquote() << QStringLiteral(
                "   ➡ Ejecuta el SQL en Supabase y luego \"Descargar desde la Nube\" en Ajustes.");
        }
    } catch (const std::exception& error) {
        m_active = CalendarioEscolar::fallback(today);
        qInfo().noquote() << QStringLiteral("📅 Calendario: ERROR al cargar → ") +
                                 QString::fromUtf8(error.what());
    }
    Q_EMIT changed();
}

void CalendarioProvider::loadCalendarioByEstado(const QString& estado, QDate today) {
    if (!m_active || !m_active->centroTrabajoId())
        loadCalendario(std::nullopt, estado, today);
}

void CalendarioProvider::saveCalendarioEscuela(const QString& centroTrabajoId,
                                               const CalendarioEscolar& calendario, const QDateTime& now) {
    const bool keepsId = !calendario.id().isEmpty() && calendario.centroTrabajoId().has_value();
    const CalendarioEscolar escuela(
        keepsId ? calendario.id() : newUuid(), centroTrabajoId, calendario.estadoMexico(),
        calendario.cicloNombre(), calendario.t1Inicio(), calendario.t1Fin(), calendario.t2Inicio(),
        calendario.t2Fin(), calendario.t3Inicio(), calendario.t3Fin(), calendario.eventosEspeciales(),
        calendario.isActive(), calendario.id().isEmpty() ? now : calendario.createdAt());
    try {
        m_repository->saveCalendario(escuela);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Error saving local calendario: ") +
                                    QString::fromUtf8(error.what());
        throw;
    }
    m_active = escuela;
    Q_EMIT changed();
}

void CalendarioProvider::saveEventos(const QString& centroTrabajoId, const QList<EventoEspecial>& eventos) {
    saveCalendarioEscuela(centroTrabajoId, m_active->copyWith(eventos));
}

namespace {
QList<EventoEspecial> withoutExcepcion(const QList<EventoEspecial>& eventos, const QDate& fecha) {
    const QString dia = formatIsoDate(fecha);
    QList<EventoEspecial> kept;
    for (const EventoEspecial& evento : eventos) {
        if (!(evento.fecha() == dia && evento.tipo() == QStringLiteral("excepcion")))
            kept.append(evento);
    }
    return kept;
}
} // namespace

void CalendarioProvider::addExcepcion(const QString& centroTrabajoId, const QDate& fecha,
                                      const QString& motivo) {
    if (!m_active)
        return;
    QList<EventoEspecial> eventos = withoutExcepcion(m_active->eventosEspeciales(), fecha);
    eventos.append(EventoEspecial::excepcion(fecha, motivo));
    saveEventos(centroTrabajoId, eventos);
}

void CalendarioProvider::removeExcepcion(const QString& centroTrabajoId, const QDate& fecha) {
    if (!m_active)
        return;
    saveEventos(centroTrabajoId, withoutExcepcion(m_active->eventosEspeciales(), fecha));
}

} // namespace tavoru
