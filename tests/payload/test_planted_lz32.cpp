// The program started from a folder that also holds a planted lz32.dll, with Wine told to
// prefer a native lz32.dll: a search by name would take the planted one, the extraction
// still loads the system's by its full path and installs the five files.
// Argument: the folder that holds the five product files as built.
#include "payload_test.h"
#include "wait.h"

using namespace testfs;
using namespace payload_test;

static const char s_szPlainLoad[] = "--plain-load";

// Exit code 1 when a plain LoadLibraryA("lz32.dll") gets the planted library.
static int plain_load()
{
    HMODULE h = LoadLibraryA("lz32.dll");
    return h != nullptr && GetProcAddress(h, "PlantedLz32Marker") != nullptr ? 1 : 0;
}

static DWORD run_self(const char* pszArgument)
{
    char szSelf[MAX_PATH];
    GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    std::string command = "\"" + std::string(szSelf) + "\" " + pszArgument;
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return (DWORD)-1;
    CHECK(wait::ended(pi.hProcess, command.c_str()));
    DWORD dwExit = (DWORD)-1;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return dwExit;
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], s_szPlainLoad) == 0)
        return plain_load();
    if (argc != 2) {
        printf("usage: payload_planted_lz32 <product files folder>\n");
        return 2;
    }
    sources() = argv[1];
    {
        CHECK_CASE("a search by name finds the planted library");
        CHECK_EQ(run_self(s_szPlainLoad), 1u);
    }
    {
        CHECK_CASE("the extraction uses the system's");
        std::string dir = fresh_dir(check::scratch(), "install");
        Installed run = install_into(dir);
        CHECK(run.bResult);
        for (int nRow = 0; nRow < PAYLOAD_COUNT; ++nRow) {
            std::string installed;
            CHECK(read_file(join(dir, g_payloadTable[nRow].pszFileName), installed) &&
                  installed == source_of(nRow));
        }
        HMODULE hLz32 = GetModuleHandleA("lz32.dll");
        if (CHECK_NE(hLz32, nullptr))
            CHECK_EQ(GetProcAddress(hLz32, "PlantedLz32Marker"), nullptr);
        char szSystem[MAX_PATH], szLoaded[MAX_PATH] = "";
        GetSystemDirectoryA(szSystem, MAX_PATH);
        GetModuleFileNameA(hLz32, szLoaded, MAX_PATH);
        CHECK_STR_NOCASE(szLoaded, std::string(szSystem) + "\\lz32.dll");
    }
    return check_summary();
}
