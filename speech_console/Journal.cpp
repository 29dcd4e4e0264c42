/*
 * Numbers the inputs and writes them to the sink until a Signal ends the journal.
 */
#include "speech_console/Journal.h"

namespace console {

void Journal::take(platform::journal::Kind kind, int value)
{
    if (sink_ == nullptr || ended_) return;
    // This Signal is still written below; later inputs are dropped.
    if (kind == platform::journal::Kind::Signal) ended_ = true;
    const bool speaking = platform_.speech().speaking();
    sink_->write(platform::journal::entryLine({++sequence_, moment_, kind, value, speaking}));
}

}  // namespace console
