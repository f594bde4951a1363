#pragma once

#include <QSize>

#include <functional>

namespace tavoru {

class LoggingService;

inline constexpr QSize kMinimumWindowSize{800, 600};
inline constexpr QSize kFallbackWindowSize{1100, 850};

// 85 % of the display's full size, capped at 1100 × 900 and then raised to at least 800 × 600.
QSize windowSizeForDisplay(QSize display);

// The window size from `queryDisplay` (which throws when the display cannot be asked); on failure
// 1100 × 850 and a warning in `log`.
QSize initialWindowSize(const std::function<QSize()>& queryDisplay, LoggingService& log);

// The primary display's full size (not its work area); throws when there is no display.
QSize primaryDisplaySize();

} // namespace tavoru
