// Checks a program file's version resource: the numeric file and product versions, and the
// US-English (code page 1252) string values.
#pragma once
#include "check.h"
#include <string>
#include <vector>

struct VersionString
{
    const char* name;
    const char* value;
};

struct NumericVersion
{
    DWORD dwFileMS, dwFileLS, dwProductMS, dwProductLS;
};

inline void check_version_info(const char* pszPath, NumericVersion numeric,
                               std::initializer_list<VersionString> strings)
{
    DWORD dwHandle;
    DWORD cb = GetFileVersionInfoSizeA(pszPath, &dwHandle);
    std::vector<char> info(cb);
    if (!CHECK(cb && GetFileVersionInfoA(pszPath, 0, cb, info.data())))
        return;
    VS_FIXEDFILEINFO* ffi;
    UINT cbValue;
    CHECK(VerQueryValueA(info.data(), "\\", (void**)&ffi, &cbValue));
    CHECK(ffi->dwFileVersionMS == numeric.dwFileMS && ffi->dwFileVersionLS == numeric.dwFileLS);
    CHECK(ffi->dwProductVersionMS == numeric.dwProductMS && ffi->dwProductVersionLS == numeric.dwProductLS);
    for (const VersionString& s : strings) {
        CHECK_CASE(s.name);
        char* value;
        std::string key = std::string("\\StringFileInfo\\040904E4\\") + s.name;
        CHECK(VerQueryValueA(info.data(), key.c_str(), (void**)&value, &cbValue) && strcmp(value, s.value) == 0);
    }
    CHECK_CASE("");
}
