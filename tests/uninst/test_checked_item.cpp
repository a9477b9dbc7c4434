// The uninstaller's checked handles in-process, over real files, folders and Unix symbolic
// links (which Wine follows as Windows follows a junction): what opens as itself, what is
// refused as elsewhere, and what deletion through the handle does. Also the finishing
// folder's security descriptor, which names the ANSI code page holds exactly, and a finishing
// copy changed before it is held.
#include "check.h"
#include "testfs.h"
#include "unixshell.h"
#include "uninst_common.h"
#include "CheckedItem.h"
#include "AnsiText.h"
#include "FinishingCopy.h"
#include <aclapi.h>
#include <sddl.h>
#include <algorithm>

using namespace testfs;

static std::string S;

static std::wstring wide(const std::string& s)
{
    std::wstring w(s.size() + 1, L'\0');
    w.resize(MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, &w[0], (int)w.size()) - 1);
    return w;
}

static void test_open_and_delete()
{
    const std::string F = fresh_dir(S.c_str(), "Folder");
    const std::string file = join(F, "Readme.txt");
    write_file(file, "readme");
    write_file(join(F, "Case.txt"), "case");
    const std::string full = fresh_dir(S.c_str(), "Full");
    write_file(join(full, "mine.txt"), "mine");
    const std::string empty = fresh_dir(S.c_str(), "Empty");
    const std::string busy = join(F, "Busy.txt");
    write_file(busy, "busy");
    HANDLE hBusy = CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    const std::string L = join(S, "Link");
    CHECK(unixshell::make_link(F, L));
    const std::string fileLink = join(S, "FileLink.txt");
    CHECK(unixshell::make_link(file, fileLink));

    using R = CCheckedItem::OpenResult;
    struct { const char* name; std::string path, finalPath; R result; bool deleted; std::string survivor; } cases[] = {
        {"a link to a folder", L, L, CCheckedItem::ITEM_ELSEWHERE, false, F},
        {"a file through a linked folder", join(L, "Readme.txt"), join(L, "Readme.txt"), CCheckedItem::ITEM_ELSEWHERE, false, file},
        {"a link to a file", fileLink, fileLink, CCheckedItem::ITEM_ELSEWHERE, false, file},
        {"a file open without delete sharing", busy, busy, CCheckedItem::ITEM_IN_USE, false, busy},
        {"a folder that holds a file", full, full, CCheckedItem::ITEM_OPENED, false, full},
        {"a missing file", join(F, "Missing.txt"), join(F, "Missing.txt"), CCheckedItem::ITEM_GONE, false, ""},
        {"a file in a missing folder", join(S, "None\\x.txt"), join(S, "None\\x.txt"), CCheckedItem::ITEM_GONE, false, ""},
        {"a file named in other case", join(F, "CASE.TXT"), join(F, "CASE.TXT"), CCheckedItem::ITEM_OPENED, true, ""},
        {"an empty folder", empty, empty, CCheckedItem::ITEM_OPENED, true, ""},
        {"a file through a trusted link, at the link's target", join(L, "Readme.txt"), file, CCheckedItem::ITEM_OPENED, true, ""},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        CCheckedItem item;
        R result = item.Open(wide(c.path).c_str(), wide(c.finalPath).c_str(), DELETE, FILE_SHARE_READ);
        CHECK_EQ((int)result, (int)c.result);
        if (result == CCheckedItem::ITEM_OPENED)
            CHECK_EQ(item.MarkForDeletion() != FALSE, c.deleted);
        item.Close();
        if (c.deleted)
            CHECK(!exists(c.path));
        if (!c.survivor.empty())
            CHECK(exists(c.survivor));
    }
    CloseHandle(hBusy);
}

// A junction where a product folder should be: its final path is its own, and the attribute
// alone refuses it.
static void test_reparse_point_refused()
{
    const std::string J = fresh_dir(S.c_str(), "Junction");
    g_pfnGetFileInformationByHandle = uninst::information_of_a_junction;
    CCheckedItem item;
    CHECK_EQ((int)item.Open(J.c_str(), DELETE, FILE_SHARE_READ), (int)CCheckedItem::ITEM_ELSEWHERE);
    g_pfnGetFileInformationByHandle = GetFileInformationByHandle;
    CHECK(is_dir(J));
}

// What a watcher could do to a held item: rename its folder, or put a link in its place.
static void test_held_folder_stays()
{
    const std::string D = fresh_dir(S.c_str(), "Held");
    CCheckedItem folder;
    CHECK_EQ((int)folder.Open(D.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE),
             (int)CCheckedItem::ITEM_OPENED);
    CHECK(!MoveFileA(D.c_str(), (D + ".moved").c_str()));
    CHECK(is_dir(D));
    folder.Close();
    CHECK(MoveFileA(D.c_str(), (D + ".moved").c_str()));
}

static void test_finishing_folder_descriptor()
{
    CHECK_STR(GetFinishingFolderSddl(), "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
    PSECURITY_DESCRIPTOR pSd = nullptr;
    if (!CHECK(ConvertStringSecurityDescriptorToSecurityDescriptorA(GetFinishingFolderSddl(), SDDL_REVISION_1, &pSd,
                                                                     nullptr)))
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(pSd, &control, &revision);
    CHECK(control & SE_DACL_PROTECTED);
    BOOL present = FALSE, defaulted = FALSE;
    PACL pDacl = nullptr;
    GetSecurityDescriptorDacl(pSd, &present, &pDacl, &defaulted);
    CHECK(present && pDacl);
    CHECK_EQ(pDacl ? pDacl->AceCount : 0, 2);
    const WELL_KNOWN_SID_TYPE expected[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid};
    for (int i = 0; pDacl && i < pDacl->AceCount && i < 2; ++i) {
        ACCESS_ALLOWED_ACE* pAce = nullptr;
        GetAce(pDacl, i, (void**)&pAce);
        CHECK_EQ(pAce->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        CHECK_EQ(pAce->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        CHECK_EQ(pAce->Mask, (DWORD)FILE_ALL_ACCESS);
        CHECK(IsWellKnownSid(&pAce->SidStart, expected[i]));
    }
    LocalFree(pSd);
}

// Exactly what the code page holds, no best fit and no default character. The run's code page
// is 1252 (the test says so first), where a fullwidth "T" best-fits to "T".
static void test_exact_ansi()
{
    if (!CHECK_EQ(GetACP(), 1252u))
        return;
    struct { const char* name; const WCHAR* text; bool exact; const char* ansi; } cases[] = {
        {"plain letters", L"C:\\Tarvello", true, "C:\\Tarvello"},
        {"a letter of the code page", L"C:\\Caf\xE9", true, "C:\\Caf\xE9"},
        {"a fullwidth T, which best-fits", L"C:\\\xFF34" L"arvello", false, ""},
        {"a Cyrillic letter, which takes the default character", L"C:\\\x0416", false, ""},
        {"a lone surrogate", L"C:\\\xD800x", false, ""},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        char out[64] = "";
        bool exact = WideToAnsiExactly(c.text, out, sizeof out) != FALSE;
        CHECK_EQ(exact, c.exact);
        if (c.exact)
            CHECK_STR(out, c.ansi);
    }
}

static std::string g_planted;

// A watcher that replaces the finishing copy in the moment between its writing and its hold
// (the seam stands in for one; the real one rarely wins it, see test_logs): the copy is found
// changed, nothing is started, and nothing stays.
static void test_copy_changed_before_hold(const std::string& uninstaller)
{
    const uninst::TempFolders tmp = uninst::use_private_temp(S);
    const std::string mark = join(S, "planted-ran");
    SetEnvironmentVariableA("TARV_PLANTED_MARK", mark.c_str());
    g_pfnCopyWritten = [](const WCHAR* pwszCopy) {
        std::wstring planted = wide(g_planted);
        CHECK(CopyFileW(planted.c_str(), pwszCopy, FALSE));
    };
    CHECK(!StartFinishingCopy(uninstaller.c_str()));
    g_pfnCopyWritten = nullptr;
    CHECK(tmp.copies().empty());
    CHECK(!exists(mark));
}

int main(int argc, char** argv)
{
    S = check::scratch();
    if (argc < 3) {
        printf("usage: test_checked_item <UnInst.exe> <planted program>\n");
        return 2;
    }
    std::string uninstaller = windows_path(argv[1]);
    g_planted = windows_path(argv[2]);
    test_open_and_delete();
    test_reparse_point_refused();
    test_held_folder_stays();
    test_finishing_folder_descriptor();
    test_exact_ansi();
    test_copy_changed_before_hold(uninstaller);
    return check_summary();
}
