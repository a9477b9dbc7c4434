// Payload extraction under Wine: the checksum, the table against the resources, the five
// files installed and logged, and each way a row can fail.
// Arguments: the folder that holds the five product files as built, and the built Setup.exe.
#include "payload_test.h"
#include "Lz32.h"

using namespace testfs;
using namespace payload_test;

static std::string S, g_setupExe;

// The values that the next few handles would get. The system gives out the lowest free slots,
// so a handle left open by an operation changes them.
static std::vector<HANDLE> next_handle_values()
{
    std::vector<HANDLE> handles;
    for (int i = 0; i < 8; ++i)
        handles.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    for (HANDLE h : handles)
        CloseHandle(h);
    return handles;
}

static void test_crc16()
{
    struct { const char* name; std::string bytes; WORD crc; } cases[] = {
        {"the standard check value", "123456789", 0x2189},
        {"no bytes", "", 0x0000},
        {"one byte", "A", 0x538D},
        {"bytes with the top bit set", "\xFF\x80", 0x7BC8},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        CHECK_EQ(crc_of(c.bytes), c.crc);
        WORD wCrc = 0;
        for (char ch : c.bytes)
            wCrc = UpdateCrc16(wCrc, (BYTE)ch);
        CHECK_EQ(wCrc, c.crc);
    }
}

// Every row's CRC column against its resource, in this program and in the built Setup.exe,
// which carry the same payload.
static void test_table_matches_resources()
{
    HMODULE hSetup = LoadLibraryExA(g_setupExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    CHECK_NE(hSetup, nullptr);
    for (int nRow = 0; nRow < PAYLOAD_COUNT; ++nRow) {
        const PayloadEntry& e = g_payloadTable[nRow];
        CHECK_CASE(e.pszFileName);
        std::string own = resource_bytes(nullptr, e.nResourceId);
        std::string setup = resource_bytes(hSetup, e.nResourceId);
        CHECK(own.size() > 14);
        CHECK_EQ(own, setup);
        CHECK_EQ(e.dwCrc16 >> 16, 0u);
        CHECK_EQ(crc_of(setup), (WORD)e.dwCrc16);
        CHECK_EQ(own.substr(0, 9), std::string("SZDD\x88\xF0\x27\x33\x41"));
    }
    FreeLibrary(hSetup);
}

static void check_all_installed_at(check::Site at, const std::string& dir, const Installed& run)
{
    CHECK_AT(run.bResult, at);
    CHECK_AT(msgbox::shown().empty(), at);
    CHECK_EQ_AT(run.records.size(), (size_t)PAYLOAD_COUNT, at);
    CHECK_EQ_AT(list_dir(dir).size(), (size_t)PAYLOAD_COUNT, at);   // no compressed copy remains
    for (int nRow = 0; nRow < PAYLOAD_COUNT && nRow < (int)run.records.size(); ++nRow) {
        const PayloadEntry& e = g_payloadTable[nRow];
        CHECK_CASE(e.pszFileName);
        std::string installedPath = join(dir, e.pszFileName);
        CHECK_EQ_AT(run.records[nRow], (LogRecord{LOG_FILE, 0, installedPath}), at);
        std::string installed;
        CHECK_AT(read_file(installedPath, installed), at);
        CHECK_EQ_AT(installed, source_of(nRow), at);
        CHECK_EQ_AT(installed.size(), (size_t)le32(resource_bytes(nullptr, e.nResourceId), 10), at);
        CHECK_AT(!exists(join(dir, std::string(CompressedName(e.pszFileName)))), at);
    }
}
#define check_all_installed(...) check_all_installed_at(HERE, __VA_ARGS__)

static void test_installs_and_logs_in_table_order()
{
    std::string dir = fresh_dir(S.c_str(), "plain");
    check_all_installed(dir, install_into(dir));
}

static void test_existing_files_are_replaced()
{
    std::string dir = fresh_dir(S.c_str(), "existing");
    std::string old(300000, 'o');   // longer than any payload file
    for (const PayloadEntry& e : g_payloadTable) {
        write_file(join(dir, e.pszFileName), old);
        write_file(join(dir, std::string(CompressedName(e.pszFileName))), old);
    }
    check_all_installed(dir, install_into(dir));
}

// Folders from 115 characters, where a path kept in an OFSTRUCT fails, up to 246, the longest
// the wizard accepts: its longest file name, "\Tarvmain.exe", ends below MAX_PATH.
static void test_long_installation_directories()
{
    std::string base = fresh_dir(S.c_str(), "long");
    for (size_t n : {115, 180, 246}) {
        std::string dir = path_of_length(base, n);
        std::string name = std::to_string(n) + " characters";
        CHECK_CASE(name.c_str());
        CHECK(make_dir(dir));
        check_all_installed(dir, install_into(dir));
    }
}

static void test_no_installation_directory()
{
    std::string dir = fresh_dir(S.c_str(), "nodir");
    Installed run = install_into(join(dir, "missing"));
    CHECK(!run.bResult);
    CHECK(msgbox::shown().empty());
    CHECK(run.records.empty());
    CHECK(list_dir(dir).empty());
}

// The system's LZCopy, given a destination that takes no write: it fails as on a full disk.
static LONG(WINAPI* s_pfnSystemCopy)(INT, INT);
static LONG WINAPI copy_to_nowhere(INT hSource, INT)
{
    return s_pfnSystemCopy(hSource, (INT)(INT_PTR)INVALID_HANDLE_VALUE);
}

// Row 0 fails to expand; it keeps its compressed copy, gets no record, and no later row is
// touched. Both LZ handles are closed whichever step failed.
static void test_failed_expansion()
{
    std::string full = fresh_dir(S.c_str(), "full"), blocked = fresh_dir(S.c_str(), "blocked");
    const PayloadEntry& e = g_payloadTable[0];
    // The destination does not open: a directory holds its name.
    make_dir(join(blocked, e.pszFileName));
    Lz32Api* pLz32 = GetLz32Api();
    if (!CHECK(pLz32))
        return;
    s_pfnSystemCopy = pLz32->pfnLZCopy;

    struct { const char* name; std::string dir; bool copyFails; } cases[] = {
        {"LZCopy fails", full, true},
        {"the installed file cannot be created", blocked, false},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        std::vector<HANDLE> before = next_handle_values();
        pLz32->pfnLZCopy = c.copyFails ? copy_to_nowhere : s_pfnSystemCopy;
        Installed run = install_into(c.dir);
        pLz32->pfnLZCopy = s_pfnSystemCopy;
        CHECK_EQ(next_handle_values(), before);   // no handle was left open
        CHECK(!run.bResult);
        CHECK(msgbox::shown().empty());
        CHECK(run.records.empty());
        CHECK_EQ(list_dir(c.dir).size(), 2u);
        std::string copy;
        CHECK(read_file(join(c.dir, std::string(CompressedName(e.pszFileName))), copy));
        CHECK_EQ(copy, resource_bytes(nullptr, e.nResourceId));
    }
}

// LZ32 came from the system directory, by its full path.
static void test_lz32_from_system_directory()
{
    char szSystem[MAX_PATH], szLoaded[MAX_PATH];
    GetSystemDirectoryA(szSystem, MAX_PATH);
    HMODULE hLz32 = GetModuleHandleA("lz32.dll");
    CHECK_NE(hLz32, nullptr);
    CHECK(GetModuleFileNameA(hLz32, szLoaded, MAX_PATH) > 0);
    CHECK_STR_NOCASE(szLoaded, std::string(szSystem) + "\\lz32.dll");
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        printf("usage: payload_extraction <product files folder> <Setup.exe>\n");
        return 2;
    }
    S = check::scratch();
    sources() = argv[1];
    g_setupExe = argv[2];
    CHECK_EQ(GetModuleHandleA("lz32.dll"), nullptr);   // not imported: loaded on first use
    test_crc16();
    test_table_matches_resources();
    test_installs_and_logs_in_table_order();
    test_existing_files_are_replaced();
    test_long_installation_directories();
    test_no_installation_directory();
    test_failed_expansion();
    test_lz32_from_system_directory();
    return check_summary();
}
