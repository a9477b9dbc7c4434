// A small check library for the Windows-side tests: CHECK records a failure with its place
// and goes on; each test program ends with check_summary(), which prints
// "N passed, N failed" and gives the exit code.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace check {
inline int& passed() { static int n = 0; return n; }
inline int& failed() { static int n = 0; return n; }
inline const char*& context() { static const char* s = ""; return s; }

inline bool record(bool ok, const char* expr, const char* file, int line)
{
    if (ok) {
        ++passed();
    } else {
        ++failed();
        printf("FAILED %s:%d: %s%s%s\n", file, line, expr, *context() ? "  [case: " : "",
               *context() ? context() : "");
        if (*context())
            printf("]\n");
    }
    fflush(stdout);
    return ok;
}

// The folder that the test runner made for this run (a Windows path), without a trailing "\".
inline const char* scratch()
{
    static char sz[MAX_PATH];
    if (!sz[0] && !GetEnvironmentVariableA("TEST_SCRATCH", sz, MAX_PATH)) {
        printf("TEST_SCRATCH is not set\n");
        exit(2);
    }
    return sz;
}
// A Windows path from the environment, or exit when the runner did not set it.
inline const char* env_path(const char* name)
{
    static char sz[MAX_PATH];
    if (!GetEnvironmentVariableA(name, sz, MAX_PATH)) {
        printf("%s is not set\n", name);
        exit(2);
    }
    for (char* p = sz; *p; ++p)
        if (*p == '/')
            *p = '\\';
    return sz;
}
}  // namespace check

#define CHECK(expr) check::record((expr) ? true : false, #expr, __FILE__, __LINE__)
#define CHECK_EQ(a, b) check::record((a) == (b), #a " == " #b, __FILE__, __LINE__)
#define CHECK_STR(a, b) check::record(strcmp((a), (b)) == 0, #a " == " #b, __FILE__, __LINE__)
// Names the table row that the following checks belong to.
#define CHECK_CASE(name) (check::context() = (name))

inline int check_summary()
{
    printf("%d passed, %d failed\n", check::passed(), check::failed());
    return check::failed() ? 1 : 0;
}
