/*
 * Loads the prompt and caption, then shows the box or calls the hook with the same values.
 */
#include "MessageBox.h"
#include "WinApp.h"

AfxMessageBoxHook g_pfnAfxMessageBoxHook = nullptr;

int AfxMessageBox(UINT nIDPrompt, UINT nType)
{
    char szText[512];
    // A string that cannot be loaded leaves an empty message.
    if (!LoadStringA(GetModuleHandleA(nullptr), nIDPrompt, szText, sizeof szText))
        szText[0] = 0;
    CWinApp* pApp = AfxGetApp();
    const char* pszCaption = pApp ? pApp->GetAppName() : "";
    HWND hwndOwner = GetActiveWindow();
    if (g_pfnAfxMessageBoxHook)
        return g_pfnAfxMessageBoxHook(nIDPrompt, nType, szText, pszCaption, hwndOwner);
    return MessageBoxA(hwndOwner, szText, pszCaption, nType);
}
