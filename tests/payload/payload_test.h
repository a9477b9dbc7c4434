// Helpers shared by the payload tests: resource bytes and the product files as built (one run
// of the extraction stage with its log is install_into, logged.h).
#pragma once
#include "check.h"
#include "testfs.h"
#include "logged.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Product.h"
#include "UninstallLogFormat.h"
#include "Crc16.h"
#include "resource.h"

namespace payload_test {

using namespace testfs;

inline std::string resource_bytes(HMODULE hModule, UINT nId)
{
    HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(nId), "Installation_File");
    if (!hRes)
        return "";
    const char* p = (const char*)LockResource(LoadResource(hModule, hRes));
    return p ? std::string(p, SizeofResource(hModule, hRes)) : "";
}

inline WORD crc_of(const std::string& bytes)
{
    return ComputeCrc16((const BYTE*)bytes.data(), (UINT)bytes.size());
}

// The folder that holds the five product files as built.
inline std::string& sources() { static std::string s; return s; }

inline std::string source_of_at(check::Site at, int nRow)
{
    std::string bytes;
    CHECK_AT(read_file(join(sources(), g_payloadTable[nRow].pszFileName), bytes), at);
    return bytes;
}
#define source_of(...) source_of_at(HERE, __VA_ARGS__)

}  // namespace payload_test
