#pragma once

// Minimal checking for the platform tests, which build without Qt so that the
// same sources also build for Windows. Each failure prints the current case and
// the expression; `summary()` prints "N passed, M failed" and gives the exit code.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace check {

struct Tally
{
    int passed = 0;
    int failed = 0;
    std::string currentCase;
};

inline Tally& tally()
{
    static Tally instance;
    return instance;
}

// Names the checks that follow, e.g. after a table row.
inline void beginCase(const std::string& name)
{
    tally().currentCase = name;
}

inline bool record(bool ok, const std::string& what, const char* file, int line)
{
    if (ok) {
        ++tally().passed;
    } else {
        ++tally().failed;
        std::printf("FAIL [%s] %s (%s:%d)\n", tally().currentCase.c_str(), what.c_str(), file, line);
    }
    return ok;
}

template <typename A, typename B>
bool equal(const A& actual, const B& expected, const char* text, const char* file, int line)
{
    const bool ok = actual == expected;
    std::ostringstream what;
    what << text;
    if (!ok)
        what << ": got " << actual << ", expected " << expected;
    return record(ok, what.str(), file, line);
}

// Relative closeness, tight enough to tell 2.999 from 2.9995.
inline bool near(double actual, double expected, double relative, const char* text, const char* file,
                 int line)
{
    const bool ok = std::fabs(actual - expected) <= relative * std::fabs(expected);
    std::ostringstream what;
    what.precision(17);
    what << text;
    if (!ok)
        what << ": got " << actual << ", expected " << expected;
    return record(ok, what.str(), file, line);
}

inline int summary()
{
    std::printf("%d passed, %d failed\n", tally().passed, tally().failed);
    return tally().failed == 0 ? 0 : 1;
}

} // namespace check

#define CHECK(condition) ::check::record(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected)                                                                           \
    ::check::equal((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)
#define CHECK_NEAR(actual, expected, relative)                                                               \
    ::check::near((actual), (expected), (relative), #actual " ~ " #expected, __FILE__, __LINE__)
