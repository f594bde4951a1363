#include "Diagnostics.h"

#include <QDebug>

namespace tavoru {

namespace {
WarningSink& sink() {
    static WarningSink instance;
    return instance;
}
} // namespace

void reportWarning(const QString& message) {
    if (sink())
        sink()(message);
    else
        qWarning().noquote() << message;
}

void setWarningSink(WarningSink newSink) {
    sink() = std::move(newSink);
}

} // namespace tavoru
