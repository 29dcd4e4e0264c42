#pragma once
// What every decoder of the room's messages must do with any input at all,
// shared by the fuzz targets and by the test that replays their findings:
// "" when it behaved, otherwise what went wrong. Behaving means no crash and
// no sanitizer report, and either the decoder refuses the text, or the text
// is the encoder's own form of what it decoded (so machines that hash the
// text they got hash the same message).

#include <string>

namespace readers {

std::string checkStartMessage(const std::string& text);
std::string checkJoinRequest(const std::string& text);
std::string checkPresence(const std::string& text);
std::string checkLobbyEntry(const std::string& text);
std::string checkEntry(const std::string& text);
// A retained log merged, from each of the room's users and from all at
// once, into the log of a fixed room that holds a few entries: whatever it
// took, the log's chain holds, no seat's entry came from another user, and
// the log written out and merged into a fresh one is the same log.
std::string checkRetainedLog(const std::string& text);

}  // namespace readers
