#include "board_game/WrittenForms.h"

namespace game {

const platform::WrittenForms& writtenForms()
{
    // Whole words, in the case the texts use them; enough of each text to
    // match nothing else (a player typing the name "reed" stays "reed").
    static const platform::WrittenForms forms = {
        // The key list (F3) and the instructions (F2).
        {"reed game instructions", "read game instructions"},
        {"reed special key instructions", "read special key instructions"},
        {"have A. computer opponent", "have a computer opponent"},
        // The reminder at the end of a turn.
        {"the f 1 key", "the F1 key"},
        // The question about a drawn computer name.
        {"o k for the name", "OK for the name"},
        // Spaces 23, 143 and 158.
        {"RAIN E UM", "URANIUM"},
        {"T V GAME SHOW", "TV GAME SHOW"},
        {"Mull tie MILLIONAIRE", "Multi MILLIONAIRE"},
        // The goodbye.
        {"P C vorra", "PC vorra"},
        // Computer names spelled letter by letter; R2D2 stands in the table
        // as it is written.
        {"C 3 P O", "C3PO"},
        {"M 5", "M5"},
        {"K 9", "K9"},
    };
    return forms;
}

}  // namespace game
