/*
 * Runs checkRetainedLog on each fuzz input, aborting on a reported failure.
 */
#include "fuzz/FuzzMain.h"
#include "testkit/RoomChecks.h"

READER_FUZZ_TARGET(readers::checkRetainedLog(input))
