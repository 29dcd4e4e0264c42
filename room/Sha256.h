#pragma once
// SHA-256 (FIPS 180-4), for the hash chain of a room's log: each entry names
// the hash of the one before it, the first the hash of the room's start.

#include <string>
#include <string_view>

namespace room {

// The digest of the bytes, as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace room
