// Setup.exe as built imports only known DLLs: it is started from a download folder, where any
// other DLL could be planted beside it. The others it needs (lz32, comctl32) it loads itself
// by full path, as the scenario no_dll_from_download_folder shows.
#include "check.h"
#include "pe_imports.h"
#include "testfs.h"
#include <string>

int main(int argc, char** argv)
{
    if (!CHECK_EQ(argc, 2))
        return check_summary();
    std::string exe = testfs::windows_path(argv[1]);
    pe::check_only_known_dlls(exe);
    return check_summary();
}
