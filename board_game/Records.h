#pragma once
// The records file vorrarecs.txt: six CR LF lines.

#include <optional>
#include <string>

#include "board_game/GameState.h"

namespace game {

struct Records {
    Money bestAverage = 0;
    int bestAveragePlayers = 0;
    std::string bestAverageDate;
    Money bestScore = 0;
    std::string bestScoreDate;
    std::string bestScoreName;
    bool operator==(const Records&) const = default;
};

// Reads a records file over what is held: each field replaces the held one.
// A file whose first field is 0 holds no records: only that field is taken.
// A file that cannot be read as records (fewer than six lines, a text where a
// number belongs) changes nothing and gives false: it is damaged. Text fields
// run to the end of the line or the first comma, blanks around them dropped,
// and are cut to kMaxNameLength characters.
bool readRecordsInto(Records& held, const std::string& data);

std::string formatRecords(const Records& records);

// Applies this game's result: the best score unless it is greater than the
// winner's money, the best average unless it is greater than gameAverage (a
// tie replaces the record).
void updateRecords(Records& records, Money winnerCash, const std::string& winnerName, Money gameAverage,
                   int playerCount, const std::string& today);

}  // namespace game
