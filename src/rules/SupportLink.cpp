#include "SupportLink.h"

namespace tavoru {

std::optional<QUrl> supportChatUrl(const QString& telephone) {
    QString digits;
    for (const QChar ch : telephone) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // Percent-encoded as a query component, so the comma and spaces reach the chat as typed.
    const QByteArray text = QUrl::toPercentEncoding(QStringLiteral("Hola, necesito ayuda con Tavoru App."));
    return QUrl(QStringLiteral("https://wa.me/") + digits + QStringLiteral("?text=") +
                    QString::fromLatin1(text),
                QUrl::StrictMode);
}

} // namespace tavoru
