// The window class library on the real comctl32 under Wine: the order of the page calls,
// the sheet's results, data exchange, message maps and run-time class names. Each wizard
// run is driven from inside by a script of actions played on a timer (player.h).
#include "check.h"
#include "player.h"
#include "PropertySheet.h"
#include "DataExchange.h"
#include "TreeCtrl.h"
#include "ImageList.h"
#include "ListBox.h"
#include "resource.h"
#include <functional>
#include <string>
#include <vector>

// Opens real wizards and dialogs and compares what they did with what was expected. A test hands
// the player a list of actions before DoModal, which then blocks while the actions run inside its
// message loop. The wizard pages append each call to one shared string, and run_sheet clears it,
// sets the global sheet pointer the actions use, and returns the string with DoModal's result.
// Values that exist only while a window is open are copied into the test's locals by an action and
// checked after closing. A script has to end with an action that closes the window, or DoModal
// would not return.
static std::string g_calls;   // "0:set 0:next 0:kill 1:set ..."
static void note(int nPage, const char* pszCall)
{
    // Each entry ends with a space, so the expected strings end with one too.
    g_calls += std::to_string(nPage) + ":" + pszCall + " ";
}

class CTestSheet;

// A page on template 102 (it has a button and a static text) that records its calls.
class CTestPage : public CPropertyPage
{
    DECLARE_DYNCREATE(CTestPage)
public:
    CTestPage() : CPropertyPage(IDD_DESTINATION) {}
    int m_nIndex = 0;
    CTestSheet* m_pSheet = nullptr;
    CString m_strText = "initial";
    // The answers to Next and Back: 0 moves to the neighbouring page, -1 stays, and a template id
    // jumps to a page made from that template.
    LRESULT m_lNext = 0, m_lBack = 0;
    BOOL m_bLeave = TRUE, m_bFinish = TRUE;
    // -1 means not activated yet. Null can't serve for that, because null is the failure
    // test_sheet_window looks for: a page activated before the sheet knew its window.
    HWND m_hWndSheetAtFirstActivation = (HWND)-1;
    int m_nClicks = 0;

    BOOL OnSetActive() override;
    // The call is recorded before the answer, so a refusal shows up as "kill" too. With m_bLeave
    // FALSE the base class is not asked at all.
    BOOL OnKillActive() override { note(m_nIndex, "kill"); return m_bLeave && CPropertyPage::OnKillActive(); }
    LRESULT OnWizardNext() override { note(m_nIndex, "next"); return m_lNext; }
    LRESULT OnWizardBack() override { note(m_nIndex, "back"); return m_lBack; }
    BOOL OnWizardFinish() override { note(m_nIndex, "finish"); return m_bFinish; }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_DESTINATION_DIR, m_strText); }
    void OnBrowse() { ++m_nClicks; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestPage)
BEGIN_MESSAGE_MAP(CTestPage, CPropertyPage)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

class CTestSheet : public CPropertySheet
{
    DECLARE_DYNAMIC(CTestSheet)
public:
    CTestSheet() : CPropertySheet("Test Sheet")
    {
        // Without the help flags on the sheet and on its pages the Help button stays hidden, which
        // test_sheet_window checks.
        m_psh.dwFlags &= ~PSH_HASHELP;
        for (int i = 0; i < 3; ++i) {
            m_pages[i].m_nIndex = i;
            m_pages[i].m_pSheet = this;
            m_pages[i].m_psp.dwFlags &= ~PSP_HASHELP;
            // The sheet is given the addresses of its own members, so the pages live exactly as
            // long as it does. All three share one template, so a jump by template id lands on
            // page 0.
            AddPage(&m_pages[i]);
        }
        SetWizardMode();
    }
    CTestPage m_pages[3];
    // A made-up handle that is only compared, not drawn: getting the same number back proves that
    // the message map passed on the handler's result.
    HCURSOR OnQueryDragIcon() { return (HCURSOR)0x1234; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNAMIC(CTestSheet)
BEGIN_MESSAGE_MAP(CTestSheet, CPropertySheet)
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

BOOL CTestPage::OnSetActive()
{
    note(m_nIndex, "set");
    // Only the first activation is kept; coming back to the page leaves the value alone.
    if (m_hWndSheetAtFirstActivation == (HWND)-1)
        m_hWndSheetAtFirstActivation = m_pSheet->m_hWnd;
    // Posted, because the sheet sets its own buttons while it changes pages and would undo a
    // change sent from here. Until the message is handled a button can still be disabled, which
    // press() allows for. Finish is enabled on every page, so a script can press it on page 0.
    m_pSheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

static CTestSheet* g_pSheet;

static BOOL CALLBACK find_input_dialog(HWND hWnd, LPARAM lParam)
{
    // A window disabled by a modal one above it is passed over, so the search stops at the one
    // that takes input.
    if (!IsWindowVisible(hWnd) || !IsWindowEnabled(hWnd))
        return TRUE;
    *(HWND*)lParam = hWnd;
    return FALSE;
}

// Escape as the keyboard gives it, to the focused control. While a window of another process
// (a test running beside this one) is in front this thread has no focus; the key then goes to
// the dialog that takes input, whose loop handles it the same way.
static void escape()
{
    HWND hWnd = GetFocus();
    if (!hWnd)
        EnumThreadWindows(GetCurrentThreadId(), find_input_dialog, (LPARAM)&hWnd);
    // Posted, so that the key passes through the dialog's message loop, which turns Escape into
    // Cancel. A sent key would go straight to the control and skip that step.
    PostMessageA(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Presses a wizard button once it reads enabled; a press of a disabled one is ignored.
static void press(int nButton)
{
    static const int buttonIds[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL};
    // PSBTN_NEXT is one past PSBTN_BACK, so it picks entry 1, ID_WIZNEXT. A button outside the
    // range other than Cancel gives 0 and is posted without a look at its state.
    int nId = nButton >= PSBTN_BACK && nButton <= PSBTN_FINISH ? buttonIds[nButton - PSBTN_BACK]
              : nButton == PSBTN_CANCEL ? IDCANCEL : 0;
    HWND hWndButton = nId ? GetDlgItem(g_pSheet->m_hWnd, nId) : nullptr;
    if (hWndButton && !IsWindowEnabled(hWndButton)) {
        // Nothing is posted on this attempt; the player is asked to play the same action again.
        player::again();
        return;
    }
    g_pSheet->PostMessage(PSM_PRESSBUTTON, nButton);
}
// Asked for anew on each use, because the current page changes as the script moves through the
// wizard.
static HWND current_page() { return (HWND)g_pSheet->SendMessage(PSM_GETCURRENTPAGEHWND); }

struct SheetRun
{
    INT_PTR nResult;
    std::string calls;
};

// Runs a fresh sheet; setup adjusts the pages before it opens.
static SheetRun run_sheet(std::function<void(CTestSheet&)> setup,
                          std::vector<std::function<void()>> actions)
{
    CTestSheet sheet;
    // Set before the script starts, since its actions reach the sheet through this pointer.
    g_pSheet = &sheet;
    setup(sheet);
    g_calls.clear();
    player::play(std::move(actions));
    // Initializers in braces run from left to right, so g_calls is copied only after DoModal has
    // returned and holds the whole run.
    SheetRun run{sheet.DoModal(), g_calls};
    g_pSheet = nullptr;
    return run;
}

static void test_page_call_order()
{
    // In the expected strings a Next that succeeds on page 0 reads "0:next 0:kill 1:set": the page
    // is asked, then left, and then the new one is activated. Finish and Cancel add no "kill", so
    // a finished run ends with "2:finish" and a cancelled one with whatever came before it.
    struct {
        const char* name;
        std::function<void(CTestSheet&)> setup;
        std::vector<std::function<void()>> actions;
        INT_PTR nResult;
        const char* calls;
    } cases[] = {
        {"next, back, next, finish", [](CTestSheet&) {},
         {[] { press(PSBTN_NEXT); }, [] { press(PSBTN_BACK); }, [] { press(PSBTN_NEXT); },
          [] { press(PSBTN_NEXT); }, [] { press(PSBTN_FINISH); }},
         ID_WIZFINISH,
         "0:set 0:next 0:kill 1:set 1:back 1:kill 0:set 0:next 0:kill 1:set 1:next 1:kill 2:set 2:finish "},
        {"a page that refuses to be left stays, for Next and for Back",
         [](CTestSheet& s) { s.m_pages[1].m_bLeave = FALSE; },
         {[] { press(PSBTN_NEXT); }, [] { press(PSBTN_NEXT); }, [] { press(PSBTN_BACK); },
          [] { press(PSBTN_CANCEL); }},
         IDCANCEL, "0:set 0:next 0:kill 1:set 1:next 1:kill 1:back 1:kill "},
        {"OnWizardNext -1 stays without asking OnKillActive",
         [](CTestSheet& s) { s.m_pages[0].m_lNext = -1; },
         {[] { press(PSBTN_NEXT); }, [] { press(PSBTN_CANCEL); }}, IDCANCEL, "0:set 0:next "},
        {"OnWizardNext with a template id goes to the first page of that template",
         [](CTestSheet& s) { s.m_pages[1].m_lNext = IDD_DESTINATION; },
         {[] { press(PSBTN_NEXT); }, [] { press(PSBTN_NEXT); }, [] { press(PSBTN_CANCEL); }},
         IDCANCEL, "0:set 0:next 0:kill 1:set 1:next 1:kill 0:set "},
        {"a refused Finish keeps the wizard open",
         [](CTestSheet& s) { s.m_pages[0].m_bFinish = FALSE; },
         {[] { press(PSBTN_FINISH); }, [] { press(PSBTN_CANCEL); }}, IDCANCEL, "0:set 0:finish "},
        {"Escape", [](CTestSheet&) {},
         {[] { escape(); }}, IDCANCEL, "0:set "},
        {"the close box", [](CTestSheet&) {},
         {[] { press(PSBTN_NEXT); }, [] { g_pSheet->PostMessage(WM_SYSCOMMAND, SC_CLOSE); }},
         IDCANCEL, "0:set 0:next 0:kill 1:set "},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        SheetRun run = run_sheet(c.setup, c.actions);
        CHECK_EQ(run.nResult, c.nResult);
        CHECK_STR(run.calls.c_str(), c.calls);
    }
}

static void test_sheet_window()
{
    HWND hWndAtFirst = nullptr, hWndAtInit = nullptr;
    LRESULT lDragIcon = 0;
    // Starts TRUE, so the check below fails if the action never ran.
    BOOL bHelpVisible = TRUE;
    CString strShown;
    run_sheet([](CTestSheet&) {},
              {[&] {
                   hWndAtFirst = g_pSheet->m_pages[0].m_hWndSheetAtFirstActivation;
                   hWndAtInit = g_pSheet->m_hWnd;
                   lDragIcon = g_pSheet->SendMessage(WM_QUERYDRAGICON);
                   // A Help button that doesn't exist also reads as not visible, because the
                   // lookup then gives null.
                   bHelpVisible = IsWindowVisible(GetDlgItem(g_pSheet->m_hWnd, IDHELP));
                   CWnd(current_page()).GetDlgItem(IDC_DESTINATION_DIR).GetWindowText(strShown);
               },
               [] { press(PSBTN_CANCEL); }});
    CHECK_NE(hWndAtFirst, nullptr);
    // Also catches a page that was never activated, whose -1 would pass the null check above.
    CHECK_EQ(hWndAtFirst, hWndAtInit);
    CHECK_EQ(lDragIcon, (LRESULT)0x1234);
    CHECK(!bHelpVisible);
    // OnInitDialog made the first transfer.
    CHECK_STR(strShown, "initial");
}

static void test_data_exchange_on_activation()
{
    CString strAfterReturn, strSaved;
    run_sheet([](CTestSheet&) {},
              {[] { CWnd(current_page()).GetDlgItem(IDC_DESTINATION_DIR).SetWindowText("typed"); },
               [] { press(PSBTN_NEXT); },
               [&] {
                   // Page 0 is not the active page now, so its control still holds "typed". Only a
                   // new transfer on the way back can show the changed text.
                   strSaved = g_pSheet->m_pages[0].m_strText;
                   g_pSheet->m_pages[0].m_strText = "changed meanwhile";
               },
               [] { press(PSBTN_BACK); },
               [&] { CWnd(current_page()).GetDlgItem(IDC_DESTINATION_DIR).GetWindowText(strAfterReturn); },
               [] { press(PSBTN_CANCEL); }});
    // Leaving saved the control; coming back showed the member again.
    CHECK_STR(strSaved, "typed");
    CHECK_STR(strAfterReturn, "changed meanwhile");
}

static void test_message_map_command()
{
    // -1 tells an action that never ran from a click that reached no handler, which would leave 0.
    int nClicks = -1;
    run_sheet([](CTestSheet&) {},
              {[] { SendMessageA(GetDlgItem(current_page(), IDC_BROWSE), BM_CLICK, 0, 0); },
               [&] { nClicks = g_pSheet->m_pages[0].m_nClicks; }, [] { press(PSBTN_CANCEL); }});
    CHECK_EQ(nClicks, 1);
}

// A dialog on the browse template: control binding, the tree and its notifications, a list
// notification routed by code and id, OK and Cancel.
class CTreeDialog : public CDialog
{
public:
    CTreeDialog() : CDialog(IDD_BROWSE_DIR) {}
    CTreeCtrl m_tree;
    // A tree view does not own the image list it is given, so the list is a member and lasts as
    // long as the dialog.
    CImageList m_images;
    CString m_strPath = "C:\\start";
    std::string m_events;
    BOOL OnInitDialog() override
    {
        // The base class comes first: its transfer binds m_tree to the control, and SetImageList
        // needs that window.
        CDialog::OnInitDialog();
        CHECK(m_images.Create(IDB_DRIVE_IMAGES, 16, 1, RGB(255, 0, 255)));
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_DIR_TREE, m_tree);
        DDX_Text(pDX, IDC_FULL_PATH, m_strPath);
        // Does two jobs: when the dialog is filled it limits the edit control to 10 characters,
        // and on OK it refuses longer text. The limit holds only for typing, so text set by the
        // program can still be too long.
        DDV_MaxChars(pDX, m_strPath, 10);
    }
    void OnSelChanged(NMHDR* pnmh, LRESULT* pResult)
    {
        // The notification carries the item's handle but no valid text, so the text is asked from
        // the tree.
        m_events += "sel:" + std::string(m_tree.GetItemText(((NMTREEVIEWA*)pnmh)->itemNew.hItem)) + " ";
        *pResult = 0;
    }
    void OnExpanding(NMHDR* pnmh, LRESULT* pResult)
    {
        m_events += "expanding ";
        *pResult = ((NMTREEVIEWA*)pnmh)->action == TVE_EXPAND;   // refuse expansions
    }
    void OnLabelClick() { m_events += "label "; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTreeDialog, CDialog)
    ON_NOTIFY(TVN_SELCHANGEDA, IDC_DIR_TREE, OnSelChanged)
    ON_NOTIFY(TVN_ITEMEXPANDINGA, IDC_DIR_TREE, OnExpanding)
    ON_LBN_SELCHANGE(IDC_FULL_PATH_LABEL, OnLabelClick)
END_MESSAGE_MAP()

static void test_dialog()
{
    CTreeDialog dlg;
    HTREEITEM hRoot = nullptr, hChild = nullptr, hSecond = nullptr;
    std::string walk;
    LRESULT lLimit = 0;
    BOOL bExpanded = TRUE;
    // Queued before DoModal, but played inside it, when dlg has its window and m_tree is bound.
    player::play({[&] {
                CTreeCtrl& t = dlg.m_tree;
                CHECK_EQ(t.m_hWnd, GetDlgItem(dlg.m_hWnd, IDC_DIR_TREE));
                hRoot = t.InsertItem("C:\\", 0, 0);
                hChild = t.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, "Apps", 3, 4, 0, 0, 0,
                                      hRoot, TVI_LAST);
                // The short form has to add at the end as well: walk steps from Apps to its next
                // sibling and expects Data.
                hSecond = t.InsertItem("Data", 3, 4, hRoot);
                walk = std::string(t.GetItemText(t.GetParentItem(hChild))) + "|" +
                       std::string(t.GetItemText(t.GetChildItem(hRoot))) + "|" +
                       std::string(t.GetItemText(t.GetNextSiblingItem(hChild)));
                CHECK_EQ(t.GetNextSiblingItem(hSecond), nullptr);
                t.SelectItem(hRoot);
                // OnExpanding answers TRUE to this, so the root has to stay closed although it has
                // children.
                t.Expand(hRoot, TVE_EXPAND);
                bExpanded = (t.SendMessage(TVM_GETITEMSTATE, (WPARAM)hRoot, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
                t.DeleteItem(hSecond);
                CHECK_EQ(t.GetNextSiblingItem(hChild), nullptr);
                // No list box is involved, and lParam, where a control's handle would be, is 0.
                // The code and the id are all the map has to go by.
                SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FULL_PATH_LABEL, LBN_SELCHANGE), 0);
                lLimit = SendMessageA(GetDlgItem(dlg.m_hWnd, IDC_FULL_PATH), EM_GETLIMITTEXT, 0, 0);
            },
            // Longer than DDV_MaxChars allows: OK is refused and the dialog stays.
            [&] { SetDlgItemTextA(dlg.m_hWnd, IDC_FULL_PATH, "C:\\much too long"); },
            [&] { SendMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0); },
            [&] { CHECK(IsWindow(dlg.m_hWnd)); SetDlgItemTextA(dlg.m_hWnd, IDC_FULL_PATH, "C:\\ok"); },
            [&] { PostMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0); }});
    // "C:\much too long" has 16 characters, over the limit of 10, so the first OK leaves the
    // dialog open. "C:\ok" has 5, and the second OK closes it.
    CHECK_EQ(dlg.DoModal(), (INT_PTR)IDOK);
    CHECK_STR(walk.c_str(), "C:\\|Apps|Data");
    // One entry for each of SelectItem, Expand and the sent command; inserting and deleting items
    // adds none.
    CHECK_STR(dlg.m_events.c_str(), "sel:C:\\ expanding label ");
    CHECK(!bExpanded);
    CHECK_EQ(lLimit, (LRESULT)10);
    CHECK_STR(dlg.m_strPath, "C:\\ok");

    CTreeDialog cancelled;
    player::play({[] { escape(); }});
    CHECK_EQ(cancelled.DoModal(), (INT_PTR)IDCANCEL);
}

static void test_cannot_open()
{
    // Neither object can open a window, so no script is queued. The result is -1, which no button
    // id can be mistaken for.
    CPropertySheet empty("No pages");
    empty.SetWizardMode();
    CHECK_EQ(empty.DoModal(), (INT_PTR)-1);
    CDialog missing(9999);
    CHECK_EQ(missing.DoModal(), (INT_PTR)-1);
}

static void test_runtime_classes()
{
    CTestSheet sheet;
    CHECK_STR(sheet.GetRuntimeClass()->m_lpszClassName, "CTestSheet");
    // CTestSheet is declared with DYNAMIC, which gives it a name but no way to be created by
    // class. CTestPage uses DYNCREATE, so the same call makes an object.
    CHECK_EQ(RUNTIME_CLASS(CTestSheet)->CreateObject(), nullptr);
    CObject* pObject = RUNTIME_CLASS(CTestPage)->CreateObject();
    if (CHECK_NE(pObject, nullptr))
        CHECK_EQ(pObject->GetRuntimeClass(), RUNTIME_CLASS(CTestPage));
    // The text comes from the member's initializer, so it shows that the constructor really ran.
    CHECK_STR(static_cast<CTestPage*>(pObject)->m_strText, "initial");
    delete pObject;
}

int main()
{
    test_page_call_order();
    test_sheet_window();
    test_data_exchange_on_activation();
    test_message_map_command();
    test_dialog();
    test_cannot_open();
    test_runtime_classes();
    return check_summary();
}
