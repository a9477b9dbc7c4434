// Tarvmain.exe, the product's main program: a window titled "Tarvello" that shows the readme
// (or the help text) from the program's own folder, and an About box with the version.
#include <windows.h>

#include "TarvmainRes.h"

static const char s_szClassName[] = "TarvelloMain";
static const char s_szTitle[] = "Tarvello";
static const char s_szReadmeName[] = "Readme.txt";
static const char s_szHelpName[] = "Tarvmain.hlp";
static const int ID_VIEW = 1;
// A path holds fewer than MAX_PATH characters, and a character up to two bytes in the
// double-byte code pages, three in UTF-8.
static const DWORD PATH_CAPACITY = 3 * MAX_PATH;

// The full path of `pszName` in the folder that holds this program; empty when it does not
// fit. The folder ends at the last whole "\": a double-byte character's trail byte may be 0x5C.
static void TarvPathBesideProgram(const char* pszName, char* pszPath, DWORD cchPath)
{
    DWORD cch = GetModuleFileNameA(NULL, pszPath, cchPath);
    if (cch == 0 || cch >= cchPath)
        pszPath[0] = '\0';
    char* pszOwnName = pszPath;
    for (char* p = pszPath; *p; p = CharNextA(p)) {
        if (*p == '\\')
            pszOwnName = p + 1;
    }
    DWORD cchFolder = (DWORD)(pszOwnName - pszPath);
    *pszOwnName = '\0';
    if (cchFolder == 0 || cchFolder + lstrlenA(pszName) >= cchPath)
        pszPath[0] = '\0';
    else
        lstrcatA(pszPath, pszName);
}

// Reads a whole text file, widening lone LF line ends to CR LF for the edit control.
// Returns a buffer to free with HeapFree, or NULL.
static char* TarvLoadText(const char* pszPath)
{
    HANDLE hFile = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return NULL;
    DWORD cbFile = GetFileSize(hFile, NULL);
    char* pRaw = cbFile == INVALID_FILE_SIZE ? NULL
                                             : (char*)HeapAlloc(GetProcessHeap(), 0, cbFile + 1);
    DWORD cbRead = 0;
    // A short read counts as a failure. An empty file passes with 0 bytes and gives an empty text,
    // so the view goes blank instead of showing the missing notice.
    BOOL bRead = pRaw != NULL && ReadFile(hFile, pRaw, cbFile, &cbRead, NULL) && cbRead == cbFile;
    CloseHandle(hFile);
    // Sized for the worst case, a file of lone LFs: 3 bytes grow to 6, plus the NUL.
    char* pText = bRead ? (char*)HeapAlloc(GetProcessHeap(), 0, 2 * cbFile + 1) : NULL;
    if (pText != NULL) {
        DWORD out = 0;
        for (DWORD i = 0; i < cbFile; ++i) {
            // Testing i == 0 first keeps the look-back inside the buffer. "a\nb\r\n" gains one CR,
            // from 5 bytes to 6, and its existing CR LF stays as it is.
            if (pRaw[i] == '\n' && (i == 0 || pRaw[i - 1] != '\r'))
                pText[out++] = '\r';
            pText[out++] = pRaw[i];
        }
        pText[out] = '\0';
    }
    if (pRaw != NULL)
        HeapFree(GetProcessHeap(), 0, pRaw);
    return pText;
}

static void TarvShowFile(HWND hwndView, const char* pszName, UINT nMissingId)
{
    char szPath[PATH_CAPACITY];
    TarvPathBesideProgram(pszName, szPath, sizeof szPath);
    char* pText = TarvLoadText(szPath);
    if (pText != NULL) {
        SetWindowTextA(hwndView, pText);
        HeapFree(GetProcessHeap(), 0, pText);
        return;
    }
    char szMissing[128];
    LoadStringA(GetModuleHandleA(NULL), nMissingId, szMissing, sizeof szMissing);
    SetWindowTextA(hwndView, szMissing);
}

static INT_PTR CALLBACK TarvAboutProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    if (uMsg == WM_INITDIALOG)
        return TRUE;
    // IDCANCEL also arrives for Esc and the title bar's close button.
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The edit control's own notifications come here too, with ID_VIEW as their id; they match no case
// and are ignored.
static void TarvOnCommand(HWND hwnd, UINT nId)
{
    HWND hwndView = GetDlgItem(hwnd, ID_VIEW);
    switch (nId) {
    case IDM_README:
        TarvShowFile(hwndView, s_szReadmeName, IDS_README_MISSING);
        break;
    case IDM_HELP:
        TarvShowFile(hwndView, s_szHelpName, IDS_HELP_MISSING);
        break;
    case IDM_ABOUT:
        DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_ABOUT), hwnd, TarvAboutProc, 0);
        break;
    case IDM_EXIT:
        // Leads to WM_DESTROY, whose PostQuitMessage ends the loop in WinMain.
        DestroyWindow(hwnd);
        break;
    }
}

static LRESULT CALLBACK TarvWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE: {
        // Created with no size: WM_SIZE stretches it over the client area.
        HWND hwndView = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
            0, 0, 0, 0, hwnd, (HMENU)(INT_PTR)ID_VIEW, GetModuleHandleA(NULL), NULL);
        // Returning -1 makes CreateWindowExA in WinMain return NULL, so the program exits with 1.
        if (hwndView == NULL)
            return -1;
        SendMessageA(hwndView, WM_SETFONT, (WPARAM)GetStockObject(ANSI_FIXED_FONT), FALSE);
        TarvShowFile(hwndView, s_szReadmeName, IDS_README_MISSING);
        return 0;
    }
    case WM_SIZE:
        MoveWindow(GetDlgItem(hwnd, ID_VIEW), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        // Hands the focus on to the view, so that the keyboard scrolls the text.
        SetFocus(GetDlgItem(hwnd, ID_VIEW));
        return 0;
    case WM_COMMAND:
        TarvOnCommand(hwnd, LOWORD(wParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, uMsg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TarvWndProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    // A class background given as a system colour must be the colour's index plus one.
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
    wc.lpszClassName = s_szClassName;
    if (!RegisterClassA(&wc))
        return 1;
    HWND hwnd = CreateWindowExA(0, s_szClassName, s_szTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 640, 480, NULL, NULL, hInstance, NULL);
    if (hwnd == NULL)
        return 1;
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    MSG msg;
    // Stops at 0 for WM_QUIT and also at -1 for an error, which a plain non-zero test would take
    // for a message.
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
