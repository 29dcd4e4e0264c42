#pragma once
// The game's words spelled for the speech engine, and how a reader writes
// them: a braille display shows the written form, while speech, standard
// output and the game log keep the spelling that is heard. One table for
// every text vorra speaks, its console's included (the key list, the name
// question); a text respelled for the ear gets its row here.

#include "platform/Platform.h"

namespace game {

const platform::WrittenForms& writtenForms();

}  // namespace game
