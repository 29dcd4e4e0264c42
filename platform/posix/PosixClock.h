#pragma once
// The real clock: local time of day and date, and the monotonic clock on which
// every wait is measured.

#include "platform/Platform.h"

namespace platform::posix {

class PosixClock : public Clock {
public:
    double timeOfDay() const override;
    std::string date() const override;
    double monotonic() const override;
};

}  // namespace platform::posix
