// Checks a program file's version resource: the numeric file and product versions, and the
// US-English (code page 1252) string values. Its failures name the caller's line.
#pragma once
#include "check.h"
#include <string>
#include <vector>

// Reads the whole version block into one buffer, compares the four fixed version words, then looks
// up each expected string by its query path. An unreadable block or a missing fixed part ends the
// check early, while a missing string fails only its own case and the loop goes on.
struct VersionString
{
    const char* name;
    const char* value;
};

struct NumericVersion
{
    DWORD dwFileMS, dwFileLS, dwProductMS, dwProductLS;
};

inline void check_version_info_at(check::Site at, const char* pszPath, NumericVersion numeric,
                                  std::initializer_list<VersionString> strings)
{
    DWORD dwHandle;
    DWORD cb = GetFileVersionInfoSizeA(pszPath, &dwHandle);
    std::vector<char> info(cb);
    // A size of 0 means no version data was found, so the read is not tried.
    if (!CHECK_AT(cb && GetFileVersionInfoA(pszPath, 0, cb, info.data()), at))
        return;
    VS_FIXEDFILEINFO* ffi;
    UINT cbValue;
    // The query returns pointers into info, so ffi and value last only as long as that buffer.
    if (!CHECK_AT(VerQueryValueA(info.data(), "\\", (void**)&ffi, &cbValue), at))
        return;
    CHECK_EQ_AT(ffi->dwFileVersionMS, numeric.dwFileMS, at);
    CHECK_EQ_AT(ffi->dwFileVersionLS, numeric.dwFileLS, at);
    CHECK_EQ_AT(ffi->dwProductVersionMS, numeric.dwProductMS, at);
    CHECK_EQ_AT(ffi->dwProductVersionLS, numeric.dwProductLS, at);
    for (const VersionString& s : strings) {
        CHECK_CASE(s.name);
        char* value;
        std::string key = std::string("\\StringFileInfo\\040904E4\\") + s.name;
        if (CHECK_AT(VerQueryValueA(info.data(), key.c_str(), (void**)&value, &cbValue), at))
            CHECK_STR_AT(value, s.value, at);
    }
}
#define check_version_info(...) check_version_info_at(HERE, __VA_ARGS__)
