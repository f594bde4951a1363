#pragma once

class QDialog;

namespace tavoru {

// Opens `dialog` (window-modal, returning at once) as a sheet: no system frame, rounded corners,
// and the window behind it dimmed until it closes.
void openAsSheet(QDialog* dialog, int cornerRadius = 16);

} // namespace tavoru
