#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace tavoru {

class AppScope;

// Signs the teacher out of this computer. The teacher's local data is cleared first: when that
// fails, the red message `clearFailurePrefix` + the failure is shown, nothing else happens and the
// result is false (signing out over the old teacher's records would hand them to the next
// account). Then the backend session ends, and `then` runs (only while `context` exists) with the
// failure of that step, or null; the caller shows the gate from there.
bool signOutTeacher(AppScope& scope, QObject* context, const QString& clearFailurePrefix,
                    std::function<void(std::exception_ptr)> then);

} // namespace tavoru
