/*
 * Adds an eye action to a line edit that switches its echo mode between hidden and plain. One
 * helper sets mode, icon and tooltip together, both at the start and on each click, so they cannot
 * drift apart.
 */
#include "PasswordVisibilityToggle.h"

#include "Icons.h"

#include <QAction>
#include <QColor>
#include <QLineEdit>

namespace tavoru {

namespace {

void showHidden(QLineEdit* edit, QAction* eye, bool hidden) {
    edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    eye->setIcon(materialIcon(hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                              QColor(0x757575), 20));
    eye->setToolTip(hidden ? QStringLiteral("Mostrar contraseña") : QStringLiteral("Ocultar contraseña"));
}

} // namespace

QAction* addPasswordVisibilityToggle(QLineEdit* edit) {
    QAction* eye = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    eye->setObjectName(QStringLiteral("togglePasswordVisibility"));
    // The echo mode is the only state kept: a click while the text is plain passes true and hides
    // it.
    QObject::connect(eye, &QAction::triggered, edit,
                     [edit, eye] { showHidden(edit, eye, edit->echoMode() != QLineEdit::Password); });
    showHidden(edit, eye, true);
    return eye;
}

} // namespace tavoru
