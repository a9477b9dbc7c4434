// CWinApp: the one application object and the program's entry.
// The program's entry sets the error mode, then calls InitInstance; a FALSE result
// ends the process without a message loop (the wizard runs its own modal loops).
#pragma once
#include <windows.h>

class CWinApp
{
public:
    // construction: pszAppName may be null (the program file's base name is then used)
    explicit CWinApp(const char* pszAppName = nullptr);
    virtual ~CWinApp();

    // overridables
    // InitInstance: TRUE would keep the application running; FALSE ends it at once.
    virtual BOOL InitInstance() = 0;
    // ExitInstance: the process exit code.
    virtual int ExitInstance();

    // operations
    // The 3-D look of dialog controls is the system's own on every 32-bit Windows
    // (DS_3DLOOK), so there is no separate control library to switch on: always TRUE.
    static BOOL Enable3dControlsStatic() { return TRUE; }

    // The application's name: the given one, or the program file's base name.
    const char* GetAppName();

    // Room for a path of MAX_PATH - 1 characters in the ANSI code page: a character takes up to
    // two bytes in the double-byte code pages, three in UTF-8.
    static const int PATH_BYTES = 3 * MAX_PATH;

private:
    const char* m_pszAppName;
    char m_szExeName[PATH_BYTES];
};

CWinApp* AfxGetApp();
