// A small check library for the Windows-side tests: CHECK records a failure with its place
// and goes on; each test program ends with check_summary(), which prints
// "N passed, N failed" and gives the exit code.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <string>
#include <type_traits>

namespace check {
struct Site
{
    const char* file;
    int line;
};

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

// A value as a failure shows it.
inline std::string show(const std::string& s) { return "\"" + s + "\""; }
inline std::string show(const char* s) { return s ? show(std::string(s)) : "(null)"; }
inline std::string show(char* s) { return show((const char*)s); }
inline std::string show(bool b) { return b ? "true" : "false"; }
template <class T>
std::string show(const T& value)
{
    if constexpr (std::is_pointer_v<T>) {
        char sz[32];
        snprintf(sz, sizeof sz, "%p", (const void*)value);
        return sz;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        long long n = (long long)value;
        char sz[48];
        if (n >= 0 && n > 0xFFFF)
            snprintf(sz, sizeof sz, "%lld (0x%llX)", n, n);
        else
            snprintf(sz, sizeof sz, "%lld", n);
        return sz;
    } else {
        return "(a value that cannot be shown)";
    }
}

template <class A, class B>
bool record_eq(const A& a, const B& b, const char* expr, const char* file, int line)
{
    bool ok = a == b;
    record(ok, expr, file, line);
    if (!ok) {
        printf("  left:  %s\n  right: %s\n", show(a).c_str(), show(b).c_str());
        fflush(stdout);
    }
    return ok;
}

inline bool record_str(const char* a, const char* b, const char* expr, const char* file, int line)
{
    return record_eq(std::string(a ? a : ""), std::string(b ? b : ""), expr, file, line);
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

#define CHECK(expr) CHECK_AT(expr, HERE)
#define CHECK_EQ(a, b) CHECK_EQ_AT(a, b, HERE)
#define CHECK_STR(a, b) CHECK_STR_AT(a, b, HERE)
// The same inside a helper, at its caller's place (the helper's own line tells nothing): the
// helper takes a check::Site, which the caller passes as HERE.
#define HERE (check::Site{__FILE__, __LINE__})
#define CHECK_AT(expr, site) check::record((expr) ? true : false, #expr, (site).file, (site).line)
#define CHECK_EQ_AT(a, b, site) check::record_eq((a), (b), #a " == " #b, (site).file, (site).line)
#define CHECK_STR_AT(a, b, site) check::record_str((a), (b), #a " == " #b, (site).file, (site).line)
// Names the table row that the following checks belong to.
#define CHECK_CASE(name) (check::context() = (name))

inline int check_summary()
{
    printf("%d passed, %d failed\n", check::passed(), check::failed());
    return check::failed() ? 1 : 0;
}
