// What a failed check prints, read from a run of this program that fails on purpose: both
// sides of a comparison, HRESULTs in hex, the labels of the rows it stands in (nested ones
// together, none after their block), all on the failure's own lines.
#include "check.h"
#include "testfs.h"
#include "wait.h"
#include <string>

static const char s_szFailOnPurpose[] = "--fail-on-purpose";

// The failures, each at a made-up place so that the expected text does not follow this file's lines.
static int fail_on_purpose()
{
    const check::Site at{"sample.cpp", 10};
    CHECK_EQ_AT(1 + 1, 2, at);  // passes, and prints nothing
    {
        CHECK_CASE("outer row");
        {
            CHECK_CASE("inner row");
            CHECK_EQ_AT(1 + 1, 3, at);
        }
        CHECK_STR_AT("seen", "wanted", at);
    }
    CHECK_AT(1 > 2, at);
    CHECK_HR_AT(E_ACCESSDENIED, S_OK, at);
    CHECK_NE_AT(std::string("same"), "same", at);
    CHECK_EQ_AT((std::vector<std::string>{"a", "b"}), std::vector<std::string>{"a"}, at);
    CHECK_EQ_AT(std::string("C:\\a\0b\"\n\x82", 9), std::string("C:\\a"), at);
    return check_summary();
}

static const char s_szExpected[] =
    "FAILED sample.cpp:10: 1 + 1 == 3  [case: outer row / inner row]\n"
    "  left:  2\n"
    "  right: 3\n"
    "FAILED sample.cpp:10: \"seen\" == \"wanted\"  [case: outer row]\n"
    "  left:  \"seen\"\n"
    "  right: \"wanted\"\n"
    "FAILED sample.cpp:10: 1 > 2\n"
    "FAILED sample.cpp:10: E_ACCESSDENIED == S_OK\n"
    "  left:  0x80070005\n"
    "  right: 0x00000000\n"
    "FAILED sample.cpp:10: std::string(\"same\") != \"same\"\n"
    "  left:  \"same\"\n"
    "  right: \"same\"\n"
    "FAILED sample.cpp:10: (std::vector<std::string>{\"a\", \"b\"}) == std::vector<std::string>{\"a\"}\n"
    "  left:  {\"a\", \"b\"}\n"
    "  right: {\"a\"}\n"
    "FAILED sample.cpp:10: std::string(\"C:\\\\a\\0b\\\"\\n\\x82\", 9) == std::string(\"C:\\\\a\")\n"
    "  left:  \"C:\\\\a\\x00b\\\"\\n\\x82\"\n"
    "  right: \"C:\\\\a\"\n"
    "1 passed, 7 failed\n";

// Runs this program on purpose to fail, its output going to a file; returns that output without
// carriage returns, and its exit code.
static std::string run_failing_copy(DWORD& dwExit)
{
    std::string outPath = testfs::join(check::scratch(), "failures.txt");
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE hOut = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    char szSelf[MAX_PATH];
    GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    std::string command = "\"" + std::string(szSelf) + "\" " + s_szFailOnPurpose;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hOut;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi;
    dwExit = (DWORD)-1;
    if (CHECK(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))) {
        CHECK(wait::ended(pi.hProcess, command.c_str()));
        GetExitCodeProcess(pi.hProcess, &dwExit);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(hOut);
    std::string bytes, text;
    CHECK(testfs::read_file(outPath, bytes));
    for (char c : bytes)
        if (c != '\r')
            text += c;
    return text;
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], s_szFailOnPurpose) == 0)
        return fail_on_purpose();
    DWORD dwExit;
    std::string output = run_failing_copy(dwExit);
    CHECK_EQ(output, std::string(s_szExpected));
    CHECK_EQ(dwExit, 1u);
    return check_summary();
}
