// What the fuzz targets use to say an input broke a promise: print and
// abort, so libFuzzer and the replay driver both stop on it.
#pragma once
#include <cstdio>
#include <cstdlib>

#define FUZZ_REQUIRE(condition, what)                                                     \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            fprintf(stderr, "%s:%d: %s (%s)\n", __FILE__, __LINE__, what, #condition);    \
            abort();                                                                      \
        }                                                                                 \
    } while (0)
