// A small check library for the Windows-side tests: CHECK records a failure with its place
// and goes on; each test program ends with check_summary(), which prints
// "N passed, N failed" and gives the exit code.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace check {
struct Site
{
    const char* file;
    int line;
};

inline int& passed() { static int n = 0; return n; }
inline int& failed() { static int n = 0; return n; }

// The labels of the table rows being checked, outermost first (see CHECK_CASE).
inline std::vector<std::string>& labels() { static std::vector<std::string> v; return v; }

// Names a row for as long as it lives, so that a label can never outlast its row.
class Case
{
public:
    explicit Case(const std::string& label) { labels().push_back(label); }
    ~Case() { labels().pop_back(); }
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;
};

// "  [case: outer / inner]", or nothing outside every row.
inline std::string case_suffix()
{
    if (labels().empty())
        return "";
    std::string s = "  [case: ";
    for (size_t i = 0; i < labels().size(); ++i)
        s += (i ? " / " : "") + labels()[i];
    return s + "]";
}

inline bool record(bool ok, const char* expr, Site at)
{
    if (ok) {
        ++passed();
    } else {
        ++failed();
        printf("FAILED %s:%d: %s%s\n", at.file, at.line, expr, case_suffix().c_str());
    }
    fflush(stdout);
    return ok;
}

// An HRESULT, which a failure shows in hex as the headers write them (CHECK_HR).
struct Hresult
{
    HRESULT hr;
    bool operator==(const Hresult& o) const { return hr == o.hr; }
};

// A value as a failure shows it. A text is shown whole, as a C literal would write it: a NUL
// inside it, or any other byte outside printable ASCII, in hex ("a\x00b"), so that what cannot
// be printed is neither lost nor confused with what can.
inline std::string show(const std::string& s)
{
    std::string shown = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += (char)c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c < ' ' || c > '~') {
            char sz[8];
            snprintf(sz, sizeof sz, "\\x%02x", c);
            shown += sz;
        } else {
            shown += (char)c;
        }
    }
    return shown + "\"";
}
inline std::string show(const char* s) { return s ? show(std::string(s)) : "(null)"; }
inline std::string show(char* s) { return show((const char*)s); }
inline std::string show(bool b) { return b ? "true" : "false"; }
inline std::string show(std::nullptr_t) { return "nullptr"; }
inline std::string show(Hresult h)
{
    char sz[16];
    snprintf(sz, sizeof sz, "0x%08lX", (unsigned long)h.hr);
    return sz;
}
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

// A list shows its items, each as a failure shows it.
template <class T>
std::string show(const std::vector<T>& items)
{
    std::string s = "{";
    for (size_t i = 0; i < items.size(); ++i)
        s += (i ? ", " : "") + show(items[i]);
    return s + "}";
}
template <class T>
std::string show(const std::set<T>& items)
{
    return show(std::vector<T>(items.begin(), items.end()));
}

template <class A, class B>
bool record_compared(bool ok, const A& a, const B& b, const char* expr, Site at)
{
    record(ok, expr, at);
    if (!ok) {
        printf("  left:  %s\n  right: %s\n", show(a).c_str(), show(b).c_str());
        fflush(stdout);
    }
    return ok;
}

template <class A, class B>
bool record_eq(const A& a, const B& b, const char* expr, Site at)
{
    return record_compared(a == b, a, b, expr, at);
}

template <class A, class B>
bool record_ne(const A& a, const B& b, const char* expr, Site at)
{
    return record_compared(!(a == b), a, b, expr, at);
}

inline bool record_str(const char* a, const char* b, const char* expr, Site at)
{
    return record_eq(std::string(a ? a : ""), std::string(b ? b : ""), expr, at);
}

// The same as Windows compares paths: case-insensitively.
inline bool record_str_nocase(const std::string& a, const std::string& b, const char* expr, Site at)
{
    return record_compared(lstrcmpiA(a.c_str(), b.c_str()) == 0, a, b, expr, at);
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

// Each check names its own place; the _AT forms, used inside a helper, name the caller's
// instead (the helper's own line tells nothing): the helper takes a check::Site, which the
// caller passes as HERE. The texts are taken before any macro in them is expanded.
#define HERE (check::Site{__FILE__, __LINE__})
#define CHECK(expr) check::record((expr) ? true : false, #expr, HERE)
#define CHECK_AT(expr, site) check::record((expr) ? true : false, #expr, site)
#define CHECK_EQ(a, b) check::record_eq((a), (b), #a " == " #b, HERE)
#define CHECK_EQ_AT(a, b, site) check::record_eq((a), (b), #a " == " #b, site)
#define CHECK_NE(a, b) check::record_ne((a), (b), #a " != " #b, HERE)
#define CHECK_NE_AT(a, b, site) check::record_ne((a), (b), #a " != " #b, site)
#define CHECK_STR(a, b) check::record_str((a), (b), #a " == " #b, HERE)
#define CHECK_STR_AT(a, b, site) check::record_str((a), (b), #a " == " #b, site)
// Strings compared as Windows compares paths: case-insensitively.
#define CHECK_STR_NOCASE(a, b) check::record_str_nocase((a), (b), #a " == " #b, HERE)
#define CHECK_STR_NOCASE_AT(a, b, site) check::record_str_nocase((a), (b), #a " == " #b, site)
// HRESULTs, shown in hex.
#define CHECK_HR(a, b) check::record_eq(check::Hresult{(a)}, check::Hresult{(b)}, #a " == " #b, HERE)
#define CHECK_HR_AT(a, b, site) check::record_eq(check::Hresult{(a)}, check::Hresult{(b)}, #a " == " #b, site)
// Names the table row that the checks after it, to the end of its block, belong to; a label
// set inside another's block is shown after it.
#define CHECK_CASE(name) check::Case CHECK_JOIN(check_case_, __LINE__)(name)
#define CHECK_JOIN(a, b) CHECK_JOIN_EXPANDED(a, b)
#define CHECK_JOIN_EXPANDED(a, b) a##b

inline int check_summary()
{
    printf("%d passed, %d failed\n", check::passed(), check::failed());
    return check::failed() ? 1 : 0;
}
