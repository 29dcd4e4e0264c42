/*
 * Runs checkRecords on each fuzzer input, aborting on a non-empty result.
 */
#include "fuzz/FuzzMain.h"

READER_FUZZ_TARGET(readers::checkRecords(input))
