// Message boxes carry the program file's base name, whatever the file is called: copies of
// this program under other names report the caption their boxes would get.
#include "check.h"
#include "wait.h"
#include "testfs.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "resource.h"

using namespace testfs;

static std::string caption_of_copy(const std::string& exePath)
{
    std::string outPath = exePath + ".caption";
    std::string cmd = "\"" + exePath + "\" \"" + outPath + "\"";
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
    if (argc == 2) {
        // As a copy: show one box through the hook and write down its caption.
        msgbox::start();
        AfxMessageBox(IDS_NOT_INSTALLED, MB_OK | MB_ICONEXCLAMATION);
        write_file(argv[1], msgbox::shown().at(0).caption);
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
    for (auto& c : cases) {
        CHECK_CASE(c.file);
        std::string copy = join(S, c.file);
        CHECK(CopyFileA(self, copy.c_str(), FALSE));
        std::string caption = caption_of_copy(copy);
        CHECK_EQ(caption, std::string(c.caption));
    }

    // The text is the string table's, unchanged.
    msgbox::start();
    AfxMessageBox(IDS_CREATE_DIR_QUERY, MB_YESNO | MB_ICONEXCLAMATION);
    CHECK_EQ(msgbox::shown().at(0).text, std::string("Directory does not exists. Do you wish to create this directory?"));
    CHECK_EQ(msgbox::shown().at(0).flags, (UINT)(MB_YESNO | MB_ICONEXCLAMATION));
    return check_summary();
}
