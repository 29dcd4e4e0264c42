#pragma once
// What every reader of a file a user has must do with any input at all,
// shared by the fuzz targets and by the test that replays their findings.
//
// Each check reads the input the way the programs read that file and returns
// "" when it behaved, otherwise what went wrong. Behaving means: no crash and
// no sanitizer report (the fuzzers and the sanitizer build watch for those),
// and either the reader says the input is unusable and nothing of it is used,
// or what it read, written out by the program's own writer and read again,
// gives the same values.

#include <string>

namespace readers {

// vorra.sav: the decoder, and the encoder on what it decoded.
std::string checkSavedGame(const std::string& bytes);
// vorrarecs.txt, read over records already held.
std::string checkRecords(const std::string& text);
// vorra.cfg and zindle.cfg, read and written by the console itself on the
// simulated platform, from a data folder of its own.
std::string checkVorraSettings(const std::string& text);
std::string checkZindleSettings(const std::string& text);
// A sim script; the values parsed are written back as a script and parsed
// again.
std::string checkScript(const std::string& text);
// vorra.sav as the game meets it at start-up on the simulated platform: a
// file that decodes is resumed whole and played for a few turns, any other
// leads to a new game. programFolder holds the sounds.
std::string checkRestore(const std::string& bytes, const std::string& programFolder);

}  // namespace readers
