// Message boxes carry the program file's base name, whatever the file is called and wherever it
// lies: copies of this program under other names report the caption their boxes would get. With
// "codepage932", the copies lie in a folder of double-byte characters far beyond MAX_PATH bytes.
#include "check.h"
#include "wait.h"
#include "testfs.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "resource.h"
#include <shlobj.h>

using namespace testfs;

// The caption of the copy at exePath, which it writes to outPath.
static std::string caption_of_copy(const std::string& exePath, const std::string& outPath)
{
    std::string cmd = "\"" + exePath + "\" --caption \"" + outPath + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(exePath.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "<not started>";
    CHECK(wait::ended(pi.hProcess, exePath.c_str()));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::string caption;
    return read_file(outPath, caption) ? caption : "<no output>";
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--caption") {
        // As a copy: show one box through the hook and write down its caption.
        msgbox::start();
        AfxMessageBox(IDS_NOT_INSTALLED, MB_OK | MB_ICONEXCLAMATION);
        write_file(argv[2], msgbox::shown().at(0).caption);
        return 0;
    }
    std::string S = check::scratch();
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);

    struct { const char* file; const char* caption; } cases[] = {
        {"Setup.exe", "Setup"},
        {"Other.exe", "Other"},
        {"My.Setup.exe", "My.Setup"},
        {"Install.EXE", "Install"},
    };
    std::string folder = S;
    if (argc == 2 && std::string(argv[1]) == "codepage932") {
        CHECK_EQ(GetACP(), 932u);
        // 246 characters, the longest installation folder, so that "\My.Setup.exe" ends just
        // below MAX_PATH.
        folder = double_byte_path(S, 246);
        CHECK(folder.size() > 2 * MAX_PATH - 100);
        CHECK(SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr) == ERROR_SUCCESS);
    }
    for (auto& c : cases) {
        CHECK_CASE(c.file);
        std::string copy = join(folder, c.file);
        CHECK(CopyFileA(self, copy.c_str(), FALSE));
        std::string caption = caption_of_copy(copy, join(S, std::string(c.file) + ".caption"));
        CHECK_EQ(caption, std::string(c.caption));
    }

    // The text is the string table's, unchanged.
    msgbox::start();
    AfxMessageBox(IDS_CREATE_DIR_QUERY, MB_YESNO | MB_ICONEXCLAMATION);
    CHECK_EQ(msgbox::shown().at(0).text, std::string("Directory does not exists. Do you wish to create this directory?"));
    CHECK_EQ(msgbox::shown().at(0).flags, (UINT)(MB_YESNO | MB_ICONEXCLAMATION));
    return check_summary();
}
