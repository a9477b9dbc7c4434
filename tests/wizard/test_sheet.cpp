// The wizard sheet and the start-up in this process: the sheet's header and pages as the
// program leaves them, the sheet's icon and buttons on screen, and InitInstance's closing
// message and broadcast. (The same from outside, on the real program: tests/driver.)
#include "check.h"
#include "msgbox_recorder.h"
#include "player.h"
#include "testwindow.h"
#include "AllControlsSheet.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Product.h"
#include "resource.h"
#include <string>

// Checks the wizard sheet in three stages: constructed but never shown, run modally, and run
// through InitInstance. DoModal and InitInstance block until the wizard closes, so each on-screen
// test queues a player step beforehand; that step looks at the live window and posts Cancel. The
// steps capture nothing, so what they need or find passes through file-level statics, which the
// test checks once the blocking call returns.
static void test_sheet_header_and_pages()
{
    // Start from the opposite of the expected defaults, so the last checks here pass only if
    // constructing the sheet wrote all three globals.
    g_bAssignHotkey = g_bDesktopIcon = FALSE;
    g_strInstallDir.Empty();
    CAllControlsSheet sheet(g_szWizardCaption);
    CHECK_STR(sheet.GetRuntimeClass()->m_lpszClassName, "CAllControlsSheet");
    // The sheet has runtime class information but cannot be created dynamically, unlike its pages
    // below.
    CHECK_EQ(sheet.GetRuntimeClass()->CreateObject(), nullptr);
    CHECK_NE(sheet.m_hIcon, nullptr);
    CHECK_EQ(sheet.m_psh.hIcon, sheet.m_hIcon);
    CHECK(sheet.m_psh.dwFlags & PSH_USEHICON);
    CHECK(!(sheet.m_psh.dwFlags & (PSH_HASHELP | PSH_WIZARD)));
    CHECK_EQ(sheet.m_psh.nStartPage, 0u);
    sheet.SetWizardMode();
    CHECK(sheet.m_psh.dwFlags & PSH_WIZARD);

    // The owner is read through each concrete page member because the table's CPropertyPage
    // pointer gives no access to m_pSheet.
    struct { const char* name; CPropertyPage* page; CAllControlsSheet* owner; UINT nTemplate; } pages[] = {
        {"CWelcomeDlg", &sheet.m_welcomePage, sheet.m_welcomePage.m_pSheet, IDD_WELCOME},
        {"CDestinationDlg", &sheet.m_destinationPage, sheet.m_destinationPage.m_pSheet, IDD_DESTINATION},
        {"CProgramFolderDlg", &sheet.m_programFolderPage, sheet.m_programFolderPage.m_pSheet, IDD_PROGRAM_FOLDER},
        {"CShortcutKeyDlg", &sheet.m_shortcutKeyPage, sheet.m_shortcutKeyPage.m_pSheet, IDD_SHORTCUT_KEY},
    };
    for (auto& p : pages) {
        CHECK_CASE(p.name);
        CHECK_STR(p.page->GetRuntimeClass()->m_lpszClassName, p.name);
        CHECK_EQ(p.owner, &sheet);
        CHECK(!(p.page->m_psp.dwFlags & (PSP_HASHELP | PSP_USETITLE)));
        // Compares the pointer value itself: an integer resource carries the template id in the
        // pointer and has no text to read.
        CHECK_EQ(p.page->m_psp.pszTemplate, MAKEINTRESOURCEA(p.nTemplate));
        CObject* pCreated = p.page->GetRuntimeClass()->CreateObject();
        if (CHECK_NE(pCreated, nullptr))
            CHECK_EQ(pCreated->GetRuntimeClass(), p.page->GetRuntimeClass());
        delete pCreated;
    }
    // The pages' constructors gave the choices their defaults before anything is shown.
    CHECK(!g_strInstallDir.IsEmpty());
    CHECK(g_bAssignHotkey && g_bDesktopIcon);
}

static CAllControlsSheet* g_pSheet;
static LRESULT g_lBigIcon, g_lSmallIcon, g_lDragIcon;
// Each starts as the reverse of what is expected, so a step that never stored its readings fails
// the checks.
static BOOL g_bBackEnabled = TRUE, g_bNextEnabled = FALSE, g_bHelpShown = TRUE;

static void test_sheet_on_screen()
{
    CAllControlsSheet sheet(g_szWizardCaption);
    sheet.SetWizardMode();
    g_pSheet = &sheet;
    // The pages post their buttons: Next reads enabled once the wizard is ready.
    player::play({[] {
        HWND h = g_pSheet->m_hWnd;
        // Retries until the window exists and Next is enabled; the null test comes first so
        // GetDlgItem never gets a null sheet handle.
        if (!h || !IsWindowEnabled(GetDlgItem(h, ID_WIZNEXT)))
            return player::again();
        g_lBigIcon = SendMessageA(h, WM_GETICON, ICON_BIG, 0);
        g_lSmallIcon = SendMessageA(h, WM_GETICON, ICON_SMALL, 0);
        g_lDragIcon = SendMessageA(h, WM_QUERYDRAGICON, 0, 0);
        g_bBackEnabled = IsWindowEnabled(GetDlgItem(h, ID_WIZBACK));
        g_bNextEnabled = IsWindowEnabled(GetDlgItem(h, ID_WIZNEXT));
        g_bHelpShown = IsWindowVisible(GetDlgItem(h, IDHELP));
        // Posted rather than sent, so this step finishes before the sheet handles the button and
        // closes.
        PostMessageA(h, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }});
    CHECK_EQ(sheet.DoModal(), (INT_PTR)IDCANCEL);
    LRESULT lIcon = reinterpret_cast<LRESULT>(sheet.m_hIcon);
    CHECK_EQ(g_lBigIcon, lIcon);
    CHECK_EQ(g_lSmallIcon, lIcon);
    CHECK_EQ(g_lDragIcon, lIcon);
    CHECK(!g_bBackEnabled);
    CHECK(g_bNextEnabled);
    CHECK(!g_bHelpShown);
}

// The start-up, cancelled: message 2 as an exclamation with OK, then the broadcast, which a
// window of this process records relative to the box.
static std::string g_events;
static LRESULT CALLBACK RecorderProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_WININICHANGE)
        g_events += "broadcast ";
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}
static int record_box(UINT id, UINT flags, const char* text, const char* caption, HWND owner)
{
    // Message 2 adds "box2 " to the same string as the broadcasts, which makes their relative
    // order testable.
    g_events += "box" + std::to_string(id) + " ";
    return msgbox::record(id, flags, text, caption, owner);
}

static BOOL CALLBACK cancel_wizard(HWND h, LPARAM lParam)
{
    // Having a Next button is what marks a window as the wizard; the thread's other windows are
    // passed over.
    if (GetDlgItem(h, ID_WIZNEXT)) {
        PostMessageA(h, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        *reinterpret_cast<bool*>(lParam) = true;
    }
    return TRUE;
}

static void test_init_instance_cancelled()
{
    HWND hRecorder = create_test_window("SheetTestRecorder", RecorderProc);
    msgbox::start();
    g_pfnAfxMessageBoxHook = record_box;
    player::play({[] {
        bool bCancelled = false;
        // The sheet is created inside InitInstance, so it is found by enumerating this thread's
        // windows, again on each retry.
        EnumThreadWindows(GetCurrentThreadId(), cancel_wizard, reinterpret_cast<LPARAM>(&bCancelled));
        if (!bCancelled)
            player::again();
    }});
    CHECK(!theApp.InitInstance());
    // The exact string also rules out a second box or a repeated broadcast.
    CHECK_STR(g_events.c_str(), "box2 broadcast ");
    CHECK_EQ(msgbox::shown().size(), 1u);
    if (!msgbox::shown().empty()) {
        CHECK_EQ(msgbox::shown()[0].flags, (UINT)(MB_OK | MB_ICONEXCLAMATION));
        CHECK_STR(msgbox::shown()[0].text.c_str(), "Tarvello has not been properly installed");
    }
    // The recorder has to outlive InitInstance, or the broadcast would go unrecorded.
    DestroyWindow(hRecorder);
}

int main()
{
    test_sheet_header_and_pages();
    test_sheet_on_screen();
    test_init_instance_cancelled();
    return check_summary();
}
