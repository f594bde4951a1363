#pragma once

#include <QDate>
#include <QString>

namespace tavoru {

// Month names as the register and the screens show them, January = 1.
QString nombreMes(int month);           // "Enero" … "Diciembre"
QString nombreMesMayusculas(int month); // "ENERO" … "DICIEMBRE"
QString abreviaturaMes(int month);      // "Ene" … "Dic"
// Day names, Monday = 1 … Sunday = 7.
QString abreviaturaDia(int dayOfWeek); // "Lun", "Mar", "Mié", "Jue", "Vie", "Sáb", "Dom"

// "5 Mar, 2025"
QString fechaCorta(const QDate& date);
// "25 Ago 2025"
QString fechaConAnio(const QDate& date);

} // namespace tavoru
