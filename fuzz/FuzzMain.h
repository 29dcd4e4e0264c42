#pragma once
// The body of every fuzz target: one check of ReaderChecks.h on the input;
// a check that fails stops the fuzzer with the reason, so that libFuzzer
// keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testkit/ReaderChecks.h"

#define READER_FUZZ_TARGET(CALL)                                                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)                                  \
    {                                                                                                                  \
        const std::string input(reinterpret_cast<const char*>(data), size);                                            \
        const std::string failure = (CALL);                                                                            \
        if (!failure.empty()) {                                                                                        \
            std::fprintf(stderr, "reader check failed: %s\n", failure.c_str());                                        \
            std::abort();                                                                                              \
        }                                                                                                              \
        return 0;                                                                                                      \
    }
