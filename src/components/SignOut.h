#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace tavoru {

class AppScope;

// Signs the teacher out of this computer, which empties the store. With changes not yet in the cloud
// the teacher first chooses, in one dialog (parented to `context`): upload them (when that fails, the
// red reason is shown and the teacher stays signed in), save a backup file, sign out without them
// (after a second confirmation naming how many are lost), or stay. Then the teacher's local data is
// cleared: when that fails, the red message `clearFailurePrefix` + the failure is shown and the
// teacher stays (signing out over the old teacher's records would hand them to the next account).
// Then the backend session ends, and `then` runs (only while `context` exists) with the failure of
// that step, or null; the caller shows the gate from there. `stayed` runs whenever the teacher
// remains signed in.
void signOutTeacher(AppScope& scope, QWidget* context, const QString& clearFailurePrefix,
                    std::function<void(std::exception_ptr)> then, std::function<void()> stayed = {});

} // namespace tavoru
