#include "fuzz/FuzzMain.h"

// The sounds the game checks at start-up lie in the programs' folder.
READER_FUZZ_TARGET(readers::checkRestore(input, PROGRAM_DIR))
