#pragma once

class QAction;
class QLineEdit;

namespace tavoru {

// Hides what is typed into `edit` and adds the trailing eye that shows and hides it again
// (objectName "togglePasswordVisibility"). The action belongs to the field.
QAction* addPasswordVisibilityToggle(QLineEdit* edit);

} // namespace tavoru
