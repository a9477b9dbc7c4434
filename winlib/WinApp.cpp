#include "WinApp.h"
#include "DllSearch.h"

static CWinApp* s_pApp = nullptr;

CWinApp* AfxGetApp() { return s_pApp; }

CWinApp::CWinApp(const char* pszAppName) : m_pszAppName(pszAppName)
{
    m_szExeName[0] = 0;
    s_pApp = this;
}

CWinApp::~CWinApp()
{
    if (s_pApp == this)
        s_pApp = nullptr;
}

int CWinApp::ExitInstance() { return 0; }

const char* CWinApp::GetAppName()
{
    if (m_pszAppName)
        return m_pszAppName;
    if (!m_szExeName[0]) {
        char szPath[PATH_BYTES];
        DWORD cch = GetModuleFileNameA(nullptr, szPath, PATH_BYTES);
        if (cch == 0 || cch >= (DWORD)PATH_BYTES)
            szPath[0] = 0;
        // Base name: after the last separator (stepping whole characters, so a
        // double-byte trail byte is never taken for one), up to the last dot.
        const char* pszBase = szPath;
        const char* pszDot = nullptr;
        for (const char* p = szPath; *p; p = CharNextA(p)) {
            if (*p == '\\' || *p == '/' || *p == ':') {
                pszBase = p + 1;
                pszDot = nullptr;
            } else if (*p == '.') {
                pszDot = p;
            }
        }
        int cchBase = pszDot ? (int)(pszDot - pszBase) : lstrlenA(pszBase);
        lstrcpynA(m_szExeName, pszBase, cchBase + 1);
    }
    return m_szExeName;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    RestrictDllSearch();

    // A drive without a medium must fail quietly, not raise a system prompt.
    UINT uMode = SetErrorMode(0);
    SetErrorMode(uMode | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return 1;
    pApp->InitInstance();
    return pApp->ExitInstance();
}
