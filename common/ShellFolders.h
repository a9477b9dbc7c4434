// CShellFolders: the shell's folders as the uninstaller needs them, canonical. The setup program
// puts shortcuts only into the user's Programs folder (or a folder below it) and onto the
// user's Desktop, which it reads from the user's Shell Folders key; the common Programs and
// Desktop folders count as well. Another administrator may run the uninstaller, so the same
// places in every local profile count too: where the current user's folders lie relative to
// the current user's own profile folder. Every other value of either Shell Folders key, and the
// folders that places in a profile give, are kept as well, as folders that no log may remove.
// A user's own values are the user's to set, unelevated: the user's Programs folder takes
// program folders that the uninstaller removes only inside the user's own profile folder, as
// the system's profile list names it. And the folders that the system names where only
// administrators change anything (the Windows and system folders, the Program Files folders,
// the program data, the profiles and their root) and every drive's root are the system's,
// whatever the user's values say or leave out.
#pragma once
#include <windows.h>
#include "Paths.h"

// Where the setup program reads the user's Programs and Desktop folders, and the folders it
// takes without a value: both programs take them from here.
#define SHELL_FOLDERS_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
#define SHELL_PROGRAMS_VALUE "Programs"
#define SHELL_DESKTOP_VALUE "Desktop"
#define SHELL_DEFAULT_PROGRAMS_DIR "C:\\WINDOWS\\Start Menu\\Programs"
#define SHELL_DEFAULT_DESKTOP_DIR "C:\\WINDOWS\\Desktop"
// The folders every user shares, in HKEY_LOCAL_MACHINE's key of the same name.
#define SHELL_COMMON_PROGRAMS_VALUE "Common Programs"
#define SHELL_COMMON_DESKTOP_VALUE "Common Desktop"
// The key below HKEY_LOCAL_MACHINE and its value that name the Program Files folder.
#define CURRENT_VERSION_KEY "SOFTWARE\\Microsoft\\Windows\\CurrentVersion"
#define PROGRAM_FILES_VALUE "ProgramFilesDir"

// The values are enumerated through this; a test replaces it to delete a key while it is read.
typedef LONG(WINAPI* RegEnumValueAProc)(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
extern RegEnumValueAProc g_pfnRegEnumValueA;

class CShellFolders
{
public:
    CShellFolders();
    ~CShellFolders();

    // Reads the folders. A folder on a server other than pszProductFolder's share is left out
    // unread, since looking it up would reach that server. FALSE when memory runs out, or when a
    // key cannot be read to its end (deleted meanwhile): a folder missed could then be removed.
    BOOL Read(const char* pszProductFolder);

    // The canonical pszFolder is a Programs or a Desktop folder, or lies below a Programs
    // folder: a folder that the setup program may save shortcuts in.
    BOOL IsShortcutFolder(const char* pszFolder) const;
    // The canonical pszPath is a Programs folder or lies below one. (A Programs folder is
    // itself one of the shell's folders, which IsShellFolderOrAbove finds.) bTrustedOnly counts
    // only the Programs folders where administrators control what lies below: the common one,
    // the setup program's default, and a user's inside that user's own profile folder.
    BOOL IsInPrograms(const char* pszPath, BOOL bTrustedOnly) const;
    // The canonical pszDir is one of the shell's folders or holds one.
    BOOL IsShellFolderOrAbove(const char* pszDir) const;
    // The canonical pszDir is a drive's or a share's root, one of the system's folders, or
    // holds one.
    BOOL IsSystemFolderOrAbove(const char* pszDir) const;

    // The final path (without "\\?\") that a handle to the canonical pszPath must end at: below
    // a Programs or Desktop folder that the system keeps as a link (Wine keeps the desktop as a
    // link to the user's home), where the link leads and then down the same names; anywhere
    // else pszPath itself. FALSE for a path that does not fit.
    BOOL GetFinalPath(const char* pszPath, WCHAR* pwszFinal, int cchFinal) const;

private:
    enum Role
    {
        ROLE_PROGRAMS,
        ROLE_DESKTOP,
        ROLE_OTHER,
        ROLE_SYSTEM,
    };
    struct Folder
    {
        Role role;
        BOOL bTrusted;  // not placed by a user's own value outside that user's profile
        char szPath[PATH_CAPACITY];
    };

    BOOL ReadKey(HKEY hRoot, const char* pszProgramsValue, const char* pszDesktopValue, BOOL bUserValues);
    LONG ReadValue(HKEY hKey, DWORD dwIndex, Role* pRole, char* pszPath, const char* pszProgramsValue,
                    const char* pszDesktopValue);
    BOOL AddDefault(Role role, const char* pszPath);
    BOOL ReadProfile(const char* pszSid, char* pszProfile) const;
    void ReadCurrentProfile();
    BOOL ReadProfiles(int nUserFolders);
    BOOL AddInProfile(const char* pszProfile, int nUserFolders);
    BOOL ReadSystemFolders();
    BOOL Add(Role role, const char* pszPath, BOOL bUserValue = FALSE);
    BOOL Has(Role role) const;
    BOOL Grow();

    Folder* m_pFolders;
    int m_nCount;
    int m_nCapacity;
    char m_szProductFolder[PATH_CAPACITY];
    // The current user's profile folder, canonical, as the profile list names it; "" for none.
    char m_szCurrentProfile[PATH_CAPACITY];
};
