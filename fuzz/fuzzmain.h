#pragma once
// The entry point of a fuzzer over one of the checks in fuzzchecks.h: a
// problem ends the run with a report, so libFuzzer keeps the input.

#include "fuzzchecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define WV_FUZZ_TARGET(check)                                                                                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                           \
    {                                                                                                                  \
        const QString problem = check(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))); \
        if (!problem.isEmpty()) {                                                                                      \
            std::fprintf(stderr, "%s\n", qPrintable(problem));                                                         \
            std::abort();                                                                                              \
        }                                                                                                              \
        return 0;                                                                                                      \
    }
