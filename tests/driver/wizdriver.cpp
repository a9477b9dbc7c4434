// wizdriver: uses the real Setup.exe from outside, as a person would, following a step
// script (one step per line; see README.md). Run under Wine on a display:
//   wizdriver.exe <script> <path of Setup.exe> [<folders of shared scripts, separated by ;>]
// It prints each step and exits 0 when every step passed. `wizdriver.exe --steps` lists the steps.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include <functional>
#include "driver.h"
#include "page_steps.h"
#include "resource.h"
#include "PropertySheet.h"  // the wizard's button ids
#include "boxdriver.h"
#include "wait.h"
#include "testwindow.h"
#include "testfs.h"

// The wizard's buttons.
static const struct { const char* name; int nID; int nPress; } s_wizardButtons[] = {
    {"back", ID_WIZBACK, PSBTN_BACK},
    {"next", ID_WIZNEXT, PSBTN_NEXT},
    {"finish", ID_WIZFINISH, PSBTN_FINISH},
    {"cancel", IDCANCEL, PSBTN_CANCEL},
    {"help", IDHELP, PSBTN_HELP},
};
// Taken from the second command-line argument in main. A start with a path copies from here, so
// this file itself stays where it is.
static std::string g_strSetupPath;
// Stays zero until the first start, which is why fail and main test hProcess before using it.
// Steps that launch other processes keep their own PROCESS_INFORMATION, so that box, answer and
// exit go on watching this one.
PROCESS_INFORMATION g_pi;
static HWND g_hTarget;              // the window whose controls the control steps address
static bool g_bTargetIsPage = true; // g_hTarget follows the wizard's current page
// Advanced by a broadcast and by an answer, so comparing two stamps tells which came first. It is
// not reset by a start: stamps left from an earlier start are simply lower.
static int g_nEvent;                // a clock of what the driver saw and did
static int g_nLastAnswer;           // when the last box was answered
static int g_nBroadcasts, g_nBroadcastAt;
// Set by run_script as it reads and put back by step_include, so that a failure names the line of
// the script being run.
static int g_nLine;

// Ends the driver and does not return, so callers may use a value right after testing it, and
// functions with a result need no return after calling this.
[[noreturn]] void fail(const std::string& strWhy)
{
    printf("FAILED line %d: %s\n", g_nLine, strWhy.c_str());
    // Written out before the program is stopped, so that the reason is in the log whatever
    // follows.
    fflush(stdout);
    // The program must not outlive a failed run, where its windows could disturb the next one.
    // Before the first start there is nothing to stop.
    if (g_pi.hProcess)
        TerminateProcess(g_pi.hProcess, 3);
    // exit, unlike an abrupt end of the process, still runs the atexit functions and the
    // destructors of static objects.
    exit(1);
}

// ---- the driver's own window, which records the settings broadcast ----

static LRESULT CALLBACK RecorderProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The message is broadcast to top-level windows, so the recorder has to be one. The procedure
    // runs on the driver's thread, so a broadcast is counted when that thread handles its
    // messages.
    if (nMsg == WM_WININICHANGE) {
        ++g_nBroadcasts;
        g_nBroadcastAt = ++g_nEvent;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}


// The condition is tried repeatedly, so callers let it store what it found in a captured variable
// and use that afterwards; on a timeout fail ends the driver and that code is not reached.
void wait_until(const std::function<bool()>& cond, const std::string& strWhat,
                const std::function<std::string()>& lastSeen)
{
    if (!wait::until(cond, strWhat.c_str(), lastSeen))
        fail("timed out waiting for " + strWhat);
}

// ---- windows of the program ----

using boxdriver::class_name;
using boxdriver::window_text;

static BOOL CALLBACK collect_dialog(HWND h, LPARAM l)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    // #32770 is the system's dialog class, which the wizard and message boxes share. The process
    // id keeps out the dialogs of other programs, including those of a second start.
    if (pid == g_pi.dwProcessId && IsWindowVisible(h) && class_name(h) == "#32770")
        ((std::vector<HWND>*)l)->push_back(h);
    return TRUE;
}

std::vector<HWND> top_level_dialogs()
{
    std::vector<HWND> v;
    EnumWindows(collect_dialog, (LPARAM)&v);
    return v;
}

static std::vector<HWND> children(HWND hParent)
{
    std::vector<HWND> v;
    // Walks the direct children in their z-order; the controls inside a wizard page are children
    // of the page and are not reached from the wizard.
    for (HWND h = GetWindow(hParent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        v.push_back(h);
    return v;
}

HWND current_page(HWND hWizard)
{
    // Sent with a time limit because a plain SendMessage would block the driver if the program
    // hung. On failure r stays 0, and the waiting callers take the null page as "not yet".
    DWORD_PTR r = 0;
    SendMessageTimeoutA(hWizard, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_ABORTIFHUNG, 2000, &r);
    return (HWND)r;
}

HWND find_wizard()
{
    // The wizard is told from other dialogs by having a Next button, not by its caption.
    // GetDlgItem finds a hidden button too, so this also holds on pages that do not show it.
    for (HWND h : top_level_dialogs())
        if (GetDlgItem(h, ID_WIZNEXT))
            return h;
    return nullptr;
}

static HWND active_message_box()
{
    return boxdriver::find_box([](DWORD pid) { return pid == g_pi.dwProcessId; });
}

std::string describe_windows()
{
    std::string s;
    // Gives one line per dialog with its caption, a mark if it is disabled, and the texts of its
    // visible children, such as "[Setup] (disabled) {Cancel}".
    for (HWND h : top_level_dialogs()) {
        s += "\n  [" + window_text(h) + "]" + (IsWindowEnabled(h) ? "" : " (disabled)");
        for (HWND c : children(h))
            if (IsWindowVisible(c) && !window_text(c).empty())
                s += " {" + window_text(c) + "}";
    }
    return s.empty() ? "\n  (no window)" : s;
}

// ---- steps ----

static std::vector<std::string> split_words(const std::string& line)
{
    // Words are separated by blanks; "double quotes" keep blanks in a word.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        // A quote counts only where a word begins; inside a word it is an ordinary character. This
        // is also the way to write an empty argument, as "".
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                fail("unterminated quote");
            // For the line text "a b" the quotes are at 5 and 9, so the word is the 3 characters
            // from 6, and scanning goes on at 10, behind the closing quote.
            word = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t end = line.find(' ', i);
            if (end == std::string::npos)
                end = line.size();
            word = line.substr(i, end - i);
            i = end;
        }
        words.push_back(word);
    }
    return words;
}

const std::string& arg(const Words& w, size_t i)
{
    // w[0] is the step's name, so i is the number of the argument, counted from 1. run_step has
    // checked the arguments that the step's form requires; this catches what a step reads beyond
    // them.
    if (i >= w.size())
        fail("step " + w[0] + " needs " + std::to_string(i) + " argument(s)");
    return w[i];
}

std::string expand(const std::string& s)
{
    char sz[4096];
    // Names between percent signs are replaced by their values; a variable that is not defined
    // stays as written.
    ExpandEnvironmentStringsA(s.c_str(), sz, sizeof sz);
    return sz;
}

static HWND wizard()
{
    HWND h = nullptr;
    wait_until([&] { return (h = find_wizard()) != nullptr; }, "the wizard");
    return h;
}

static HWND target()
{
    // The page window changes as the wizard moves, so in page mode it is asked for anew on each
    // call. After a dialog step the window found there is kept until a page step switches back.
    if (g_bTargetIsPage)
        g_hTarget = current_page(wizard());
    return g_hTarget;
}

HWND control(int nID)
{
    // Looks once, without waiting, among the direct children of the target. A script therefore
    // names the page or dialog first, and that step does the waiting.
    HWND h = GetDlgItem(target(), nID);
    if (!h)
        fail("no control " + std::to_string(nID) + " in [" + window_text(g_hTarget) + "]");
    return h;
}

// The controls by their names: the program's (generated from res/resource.h) and the system's.
static const struct { const char* name; int nID; } s_controls[] = {
#include "control_names.inc"
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
};

int control_id(const std::string& name)
{
    for (auto& c : s_controls)
        if (name == c.name)
            return c.nID;
    fail("unknown control " + name + " (controls are named as in res/resource.h)");
}

HWND named_control(const std::string& name) { return control(control_id(name)); }

static int wizard_button(const std::string& name)
{
    for (auto& b : s_wizardButtons)
        if (name == b.name)
            return b.nID;
    fail("unknown wizard button " + name);
}

void step_start(const Words& w)
{
    std::string strExe = g_strSetupPath;
    std::string strDir;
    if (w.size() > 1) {
        // A copy under another name or in another folder, started from that folder.
        strExe = expand(w[1]);
        // For C:\a\b.exe this gives C:\a, which becomes the current folder of the new process.
        strDir = strExe.substr(0, strExe.rfind('\\'));
        // Makes just the last level. The result is ignored because the folder may exist already;
        // if it could not be made, the copy below fails.
        CreateDirectoryA(strDir.c_str(), nullptr);
        if (!CopyFileA(g_strSetupPath.c_str(), strExe.c_str(), FALSE))
            fail("cannot copy the program to " + strExe);
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // Quoted so that a path with blanks remains one argument. CreateProcessA takes the command
    // line as a writable string, hence &cmd[0] rather than c_str().
    std::string cmd = "\"" + strExe + "\"";
    if (!CreateProcessA(strExe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                        strDir.empty() ? nullptr : strDir.c_str(), &si, &g_pi))
        fail("cannot start " + strExe);
    // The broadcast that expect-broadcast and box look at is this start's.
    g_nBroadcasts = 0;
}

// start-again: starts the program once more, beside the running one, and waits for that start
// to end by itself.
static void step_start_again()
{
    // The process handles stay local: g_pi must go on describing the first start, which later
    // steps still address.
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    std::string cmd = "\"" + g_strSetupPath + "\"";
    if (!CreateProcessA(g_strSetupPath.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        fail("cannot start " + g_strSetupPath + " again");
    CloseHandle(pi.hThread);
    wait_until([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; },
               "the second start to end");
    CloseHandle(pi.hProcess);
}


// take-foreground: a window of the driver's own becomes the foreground window.
static void step_take_foreground()
{
    // A window of a class of its own, not the recorder's, so that the broadcast is counted once.
    static HWND s_hWnd = create_test_window("WizDriverFront", DefWindowProcA, WS_POPUP | WS_VISIBLE, 64);
    // The window is made on first use and kept for later steps. The system may grant the
    // foreground late, so the result is waited for rather than assumed.
    SetForegroundWindow(s_hWnd);
    wait_until([&] { return GetForegroundWindow() == s_hWnd; }, "the driver's window in front");
}

// expect-foreground page|box: the program's wizard, or its message box, is in front.
static void step_expect_foreground(const std::vector<std::string>& w)
{
    bool bBox = arg(w, 1) == "box";
    wait_until([&] {
        // Without the test for null, a moment with no foreground window and no box or wizard would
        // compare null with null and pass.
        HWND hFront = GetForegroundWindow();
        return hFront && hFront == (bBox ? active_message_box() : find_wizard());
    }, "the program's " + w[1] + " in front");
}

static void step_page(const std::vector<std::string>& w)
{
    g_bTargetIsPage = true;
    wait_until([&] {
        HWND hWizard = find_wizard();
        HWND hPage = hWizard ? current_page(hWizard) : nullptr;
        // A modal box disables the wizard, so a page with a box over it does not count as reached.
        return hPage && IsWindowEnabled(hWizard) && window_text(hPage) == arg(w, 1);
    }, "page " + arg(w, 1));
}

static void step_dialog(const std::vector<std::string>& w)
{
    wait_until([&] {
        // A dialog that another one has disabled is passed over, so of two with the same caption
        // the one taking input is found.
        for (HWND h : top_level_dialogs())
            if (IsWindowEnabled(h) && window_text(h) == arg(w, 1)) {
                g_hTarget = h;
                return true;
            }
        return false;
    }, "dialog " + arg(w, 1));
    // Switched after the wait has succeeded; from here target returns the handle stored above
    // instead of asking the wizard.
    g_bTargetIsPage = false;
}

// expect-buttons next !back -help: "x" shown and enabled, "!x" disabled, "-x" not shown.
static void step_expect_buttons(const std::vector<std::string>& w)
{
    std::string strState;
    wait_until([&] {
        HWND hWizard = find_wizard();
        if (!hWizard)
            return false;
        // Rebuilt on each try, so that a timeout reports the state of the last one, for example "
        // next:ok !back:wrong".
        strState.clear();
        bool bAll = true;
        for (size_t i = 1; i < w.size(); ++i) {
            // For "!back" the mode is '!' and the name looked up is "back"; a plain "next" gets
            // the mode '+' and is used whole.
            char cMode = (w[i][0] == '!' || w[i][0] == '-') ? w[i][0] : '+';
            HWND hButton = GetDlgItem(hWizard, wizard_button(cMode == '+' ? w[i] : w[i].substr(1)));
            bool bShown = hButton && IsWindowVisible(hButton);
            bool bEnabled = bShown && IsWindowEnabled(hButton);
            // With '!' the button must be visible as well as disabled, so a hidden button fails;
            // '-' accepts both a hidden button and one that does not exist.
            bool bOk = cMode == '+' ? bEnabled : cMode == '!' ? bShown && !bEnabled : !bShown;
            strState += " " + w[i] + (bOk ? ":ok" : ":wrong");
            bAll = bAll && bOk;
        }
        return bAll;
    }, "buttons " + w[1] + "...", [&] { return strState; });
}

static void step_press(const std::vector<std::string>& w)
{
    int nID = wizard_button(arg(w, 1));
    HWND hWizard = wizard();
    wait_until([&] {
        HWND hButton = GetDlgItem(hWizard, nID);
        return IsWindowEnabled(hWizard) && hButton && IsWindowVisible(hButton) &&
               IsWindowEnabled(hButton);
    }, "button " + w[1] + " enabled");
    // PSM_PRESSBUTTON takes the PSBTN_ number, not the control id waited on above. It is posted
    // because a press may open a modal box, and a sent message would not return until that closed.
    for (auto& b : s_wizardButtons)
        if (b.nID == nID)
            PostMessageA(hWizard, PSM_PRESSBUTTON, b.nPress, 0);
}

static void step_key_escape()
{
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof gti;
    // The key goes to the control that has the focus in the program's main thread, or to the
    // target when none has. Posted keys pass through the program's message loop, where dialogs
    // handle Escape; sent ones would bypass it.
    GetGUIThreadInfo(g_pi.dwThreadId, &gti);
    HWND hFocus = gti.hwndFocus ? gti.hwndFocus : target();
    PostMessageA(hFocus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA(hFocus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

// box <caption> <text> <buttons, comma-separated> <icon>
static void step_box(const std::vector<std::string>& w)
{
    HWND hBox = nullptr;
    wait_until([&] { return (hBox = active_message_box()) != nullptr; }, "a message box");
    // The count starts at zero with each start, so any broadcast since then means that the program
    // announced its settings while it still had a box to show.
    if (g_nBroadcasts)
        fail("the settings broadcast came before this box closed");
    boxdriver::Box box = boxdriver::read_box(hBox);
    // The icon reads as unknown until the box has been painted.
    std::string strIcon;
    wait_until([&] { return (strIcon = boxdriver::box_icon(hBox)) != "unknown"; }, "the box's icon");
    std::string strButtons = boxdriver::button_names(box.buttons);
    std::string strSeen = "[" + box.caption + "] \"" + box.text + "\" " + strButtons + " " + strIcon;
    // Printed before the comparison, so the log shows what the box really said. The step leaves
    // the box open for answer to close.
    printf("    box %s\n", strSeen.c_str());
    if (box.caption != arg(w, 1) || box.text != arg(w, 2) || strButtons != arg(w, 3) || strIcon != arg(w, 4))
        fail("unexpected box " + strSeen);
}

static void step_answer(const std::vector<std::string>& w)
{
    // Does not wait for a box to appear; a box step before it does that.
    HWND hBox = active_message_box();
    if (!hBox)
        fail("no message box to answer");
    int nID = boxdriver::button_id(arg(w, 1));
    if (!nID)
        fail("unknown box button " + w[1]);
    if (!boxdriver::read_box(hBox).buttons.count(nID))
        fail("the box has no button " + w[1]);
    // Stamped before the button is pressed, so that a broadcast set off by this answer gets a
    // higher number.
    g_nLastAnswer = ++g_nEvent;
    boxdriver::answer(hBox, nID);
    // Without this wait the next box step could find the same box still closing and read it again.
    wait_until([&] { return !IsWindow(hBox); }, "the box to close");
}

static void step_exit()
{
    // A box ends the wait as well, so an unexpected one is reported at once with its text instead
    // of after the full time limit.
    wait_until([&] { return WaitForSingleObject(g_pi.hProcess, 0) == WAIT_OBJECT_0 || active_message_box(); },
               "the program to end");
    if (WaitForSingleObject(g_pi.hProcess, 0) != WAIT_OBJECT_0)
        fail("the program shows a box instead of ending:" + describe_windows());
    // What the program posted before it ended (its broadcast) is in the queue already.
    wait::dispatch_messages();
}

static void step_expect_broadcast()
{
    // Reads the count without waiting, so it belongs after exit, which has handled the messages
    // still queued.
    if (g_nBroadcasts != 1)
        fail("settings broadcasts received: " + std::to_string(g_nBroadcasts));
    // An answer stamped 1 and a broadcast stamped 2 pass; the other way round the broadcast came
    // too early. With no answer given, the stamp 0 is below that of any broadcast.
    if (g_nBroadcastAt < g_nLastAnswer)
        fail("the broadcast came before the last box was answered");
}

static void step_text(const std::vector<std::string>& w)
{
    std::string s = expand(arg(w, 2));
    // No character needs more wide units than it has bytes, so size plus one for the terminator is
    // enough. The returned count includes the terminator: "abc" gives 4.
    std::wstring ws(s.size() + 1, L'\0');
    ws.resize(MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, &ws[0], (int)ws.size()));
    SendMessageW(named_control(arg(w, 1)), WM_SETTEXT, 0, (LPARAM)ws.c_str());
}

// The control emptied, then the text typed into it character by character, as the keyboard
// gives it, so that the control's limit holds (a text set at once passes by it).
static void step_type(const std::vector<std::string>& w)
{
    std::string s = expand(arg(w, 2));
    std::wstring ws(s.size() + 1, L'\0');
    ws.resize(MultiByteToWideChar(CP_ACP, 0, s.c_str(), (int)s.size(), &ws[0], (int)ws.size()));
    HWND h = named_control(arg(w, 1));
    SendMessageW(h, WM_SETTEXT, 0, (LPARAM)L"");
    for (wchar_t ch : ws)
        SendMessageW(h, WM_CHAR, ch, 0);
}

static void step_expect_text(const std::vector<std::string>& w)
{
    std::string strWant = expand(arg(w, 2)), strHave;
    HWND h = named_control(arg(w, 1));
    wait_until([&] { return (strHave = window_text(h)) == strWant; }, "control " + w[1] + " to read \"" + strWant + "\"",
               [&] { return "\"" + strHave + "\""; });
}

static void step_click(const std::vector<std::string>& w)
{
    HWND h = named_control(arg(w, 1));
    // While a modal box is open its owner is disabled, and a posted click would get past that. The
    // click is posted because it may itself open a box, which would hold up a sent one.
    wait_until([&] { return IsWindowEnabled(GetAncestor(h, GA_ROOT)) != 0; }, "the window to take input");
    PostMessageA(h, BM_CLICK, 0, 0);
}

static void step_check(const std::vector<std::string>& w)
{
    HWND h = named_control(arg(w, 1));
    LRESULT lWant = arg(w, 2) == "on" ? BST_CHECKED : BST_UNCHECKED;
    // A click toggles, so it is made just when the state differs. Unlike BM_SETCHECK it also
    // notifies the program, as a user's click would.
    if (SendMessageA(h, BM_GETCHECK, 0, 0) != lWant)
        PostMessageA(h, BM_CLICK, 0, 0);
    wait_until([&] { return SendMessageA(h, BM_GETCHECK, 0, 0) == lWant; }, "check box " + w[1]);
}

// select <list id> <item>: selects the item as a click would, with its notification.
static void step_select(const std::vector<std::string>& w)
{
    int nID = control_id(arg(w, 1));
    HWND h = control(nID);
    WCHAR wsz[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, arg(w, 2).c_str(), -1, wsz, MAX_PATH);
    // Starting at -1 searches the whole list. The item must match in full, though not in case.
    LRESULT lIndex = SendMessageW(h, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)wsz);
    if (lIndex == LB_ERR)
        fail("no item " + w[2] + " in list " + w[1]);
    SendMessageW(h, LB_SETCURSEL, lIndex, 0);
    // LB_SETCURSEL changes the selection without telling the parent, so the notification that a
    // real click causes is posted here.
    PostMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(nID, LBN_SELCHANGE), (LPARAM)h);
}

static void step_expect_path(const std::vector<std::string>& w, bool bExists)
{
    std::string strPath = expand(arg(w, 1));
    // Files and folders count alike, and the path is looked at once, without waiting.
    if ((GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES) != bExists)
        fail(strPath + (bExists ? " is missing" : " exists"));
}

HKEY root_key(const std::string& s)
{
    if (s == "HKLM")
        return HKEY_LOCAL_MACHINE;
    if (s == "HKCU")
        return HKEY_CURRENT_USER;
    fail("unknown registry root " + s);
}

static void step_expect_key(const std::vector<std::string>& w, bool bExists)
{
    HKEY hKey;
    bool bOpened = RegOpenKeyExA(root_key(arg(w, 1)), arg(w, 2).c_str(), 0, KEY_READ, &hKey) == ERROR_SUCCESS;
    if (bOpened)
        RegCloseKey(hKey);
    if (bOpened != bExists)
        fail(w[1] + "\\" + w[2] + (bExists ? " is missing" : " exists"));
}

// Declared early because the two call each other: a script's include step runs run_script for the
// included file.
static void run_script(const std::string& strPath);

// run <program> [arguments]: runs a helper program to its end.
static void step_run(const std::vector<std::string>& w)
{
    // The program itself comes first, as its own argument 0, and each word is quoted: run a.exe "b
    // c" gives "a.exe" "b c".
    std::string cmd;
    for (size_t i = 1; i < w.size(); ++i)
        cmd += "\"" + expand(w[i]) + "\" ";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(expand(arg(w, 1)).c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        fail("cannot run " + w[1]);
    CloseHandle(pi.hThread);
    wait_until([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, w[1] + " to end");
    CloseHandle(pi.hProcess);
}

// run-answering <program> <button>...: runs the program in its own folder, as its shortcut
// does, answers the boxes that it and the processes it starts show with the buttons in turn,
// and waits until all of them have ended; any box beyond those answers fails the step.
static void step_run_answering(const std::vector<std::string>& w)
{
    // The names are translated before anything is started, so that a misspelled button fails with
    // no program left running.
    std::vector<int> answers;
    for (size_t i = 2; i < w.size(); ++i) {
        int nID = boxdriver::button_id(w[i]);
        if (!nID)
            fail("unknown box button " + w[i]);
        answers.push_back(nID);
    }
    boxdriver::Run run = boxdriver::run(expand(arg(w, 1)), answers);
    // Printed ahead of the checks, so that the log has the boxes even when one of the checks
    // fails.
    for (const boxdriver::Box& box : run.boxes)
        printf("    box [%s] \"%s\"\n", box.caption.c_str(), box.text.c_str());
    if (!run.started)
        fail("cannot start " + w[1]);
    if (!run.ended)
        fail(w[1] + " did not end");
    if (run.boxes.size() != answers.size())
        fail(std::to_string(run.boxes.size()) + " boxes for " + std::to_string(answers.size()) + " answers");
}

static void step_copy(const Words& w)
{
    if (!CopyFileA(expand(arg(w, 1)).c_str(), expand(arg(w, 2)).c_str(), FALSE))
        fail("cannot copy " + w[1]);
}

static void step_remove_key(const std::vector<std::string>& w)
{
    // The result is ignored, so a script may remove a key that is not there.
    RegDeleteKeyA(root_key(arg(w, 1)), arg(w, 2).c_str());
}

static std::string g_strScriptDir;   // the folder of the script being run
static std::vector<std::string> g_includeDirs;  // where an included script not beside it is found

static std::string folder_of(const std::string& strPath) { return strPath.substr(0, strPath.rfind('\\')); }

// include <file>: the script beside the including one, else the first in the shared folders.
static void step_include(const std::vector<std::string>& w)
{
    std::string strPath = g_strScriptDir + "\\" + arg(w, 1);
    // Tries the next folder while the last path tried does not exist. If none has the file,
    // run_script fails with the last path tried.
    for (size_t i = 0; i < g_includeDirs.size() && GetFileAttributesA(strPath.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        strPath = g_includeDirs[i] + "\\" + w[1];
    // run_script overwrites both the line number and the script's folder. They are put back so
    // that later failures and includes refer to this script again.
    int nLine = g_nLine;
    std::string strDir = g_strScriptDir;
    run_script(strPath);
    g_strScriptDir = strDir;
    g_nLine = nLine;
}

// The driver's own steps; README.md lists them and the pages' (a test compares the lists).
static const std::vector<Step> s_steps = {
    {"start", "[path]", step_start},
    {"start-again", "", [](const Words&) { step_start_again(); }},
    {"take-foreground", "", [](const Words&) { step_take_foreground(); }},
    {"expect-foreground", "page|box", step_expect_foreground},
    {"page", "<title>", step_page},
    {"dialog", "<caption>", step_dialog},
    {"expect-buttons", "<b>...", step_expect_buttons},
    {"press", "<button>", step_press},
    {"key", "escape", [](const Words& w) {
         if (w[1] != "escape")
             fail("unknown key " + w[1]);
         step_key_escape();
     }},
    {"close", "", [](const Words&) { PostMessageA(wizard(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"box", "<caption> <text> <buttons> <icon>", step_box},
    {"answer", "<button>", step_answer},
    {"exit", "", [](const Words&) { step_exit(); }},
    {"expect-broadcast", "", [](const Words&) { step_expect_broadcast(); }},
    {"text", "<control> <text>", step_text},
    {"type", "<control> <text>", step_type},
    {"expect-text", "<control> <text>", step_expect_text},
    {"click", "<control>", step_click},
    {"check", "<control> on|off", step_check},
    {"select", "<control> <item>", step_select},
    {"expect-exists", "<path>", [](const Words& w) { step_expect_path(w, true); }},
    {"expect-missing", "<path>", [](const Words& w) { step_expect_path(w, false); }},
    {"expect-key", "<HKLM|HKCU> <subkey>", [](const Words& w) { step_expect_key(w, true); }},
    {"expect-no-key", "<HKLM|HKCU> <subkey>", [](const Words& w) { step_expect_key(w, false); }},
    {"mkdir", "<path>", [](const Words& w) { CreateDirectoryA(expand(arg(w, 1)).c_str(), nullptr); }},
    {"copy", "<from> <to>", step_copy},
    {"remove", "<path>", [](const Words& w) { testfs::remove_tree(expand(arg(w, 1))); }},
    {"remove-key", "<HKLM|HKCU> <subkey>", step_remove_key},
    {"run", "<program> [args]", step_run},
    {"run-answering", "<program> <button>...", step_run_answering},
    {"include", "<file>", step_include},
};

// The words a form needs: all but those in [].
static size_t needed_words(const char* pszForm)
{
    size_t n = 0;
    // A form is split like a script line, so an optional part must be one word in brackets:
    // "<program> [args]" needs 1, "[path]" needs 0.
    for (const std::string& word : split_words(pszForm))
        n += word[0] != '[';
    return n;
}

static void run_step(const Words& w)
{
    // The driver's table is searched first, so a page step with the same name as one of its steps
    // would not be reached.
    for (const std::vector<Step>* pTable : {&s_steps, &pages::steps()})
        for (const Step& step : *pTable)
            if (w[0] == step.name) {
                // The step's name is not counted. Words beyond the needed ones are let through, as
                // forms ending in "..." rely on.
                if (w.size() - 1 < needed_words(step.form))
                    fail("step " + w[0] + " needs its arguments: " + step.name + " " + step.form);
                step.run(w);
                return;
            }
    fail("unknown step " + w[0]);
}

static void run_script(const std::string& strPath)
{
    FILE* f = fopen(strPath.c_str(), "r");
    if (!f)
        fail("cannot open " + strPath);
    g_strScriptDir = folder_of(strPath);
    g_nLine = 0;
    char szLine[1024];
    while (fgets(szLine, sizeof szLine, f)) {
        ++g_nLine;
        std::string line = szLine;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // Comment lines are split too, so a word there that begins with a quote needs its closing
        // one.
        std::vector<std::string> words = split_words(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        printf("  %s\n", line.c_str());
        // Flushed before the step runs, so that the log names the step during which the driver
        // hangs or is stopped.
        fflush(stdout);
        run_step(words);
    }
    fclose(f);
}

// %PROFILE_SCRATCH%: a fresh folder inside the user's profile, named after the run's scratch
// folder, removed with all it holds at the end. The uninstaller removes program folders only
// below a Programs folder that lies inside the user's own profile.
static std::string g_strProfileScratch;

static void make_profile_scratch()
{
    std::string strScratch = expand("%TEST_SCRATCH%");
    g_strProfileScratch = expand("%USERPROFILE%\\tarv-") + strScratch.substr(strScratch.find_last_of('\\') + 1);
    CreateDirectoryA(g_strProfileScratch.c_str(), nullptr);
    SetEnvironmentVariableA("PROFILE_SCRATCH", g_strProfileScratch.c_str());
    atexit([] { testfs::remove_tree(g_strProfileScratch); });
}

int main(int argc, char** argv)
{
    if (argc == 2 && !strcmp(argv[1], "--steps")) {
        // Each step with its arguments, one a line, for the comparison with README.md.
        for (const std::vector<Step>* pTable : {&s_steps, &pages::steps()})
            for (const Step& step : *pTable)
                printf("%s%s%s\n", step.name, *step.form ? " " : "", step.form);
        return 0;
    }
    if (argc < 3) {
        printf("usage: wizdriver <script> <Setup.exe> [<folders of shared scripts, separated by ;>]\n");
        return 2;
    }
    g_strSetupPath = argv[2];
    std::string strScript = argv[1];
    // The shared folders, separated by semicolons as in PATH.
    for (std::string strDirs = argc > 3 ? argv[3] : ""; !strDirs.empty();) {
        size_t nEnd = strDirs.find(';');
        g_includeDirs.push_back(strDirs.substr(0, nEnd));
        strDirs = nEnd == std::string::npos ? "" : strDirs.substr(nEnd + 1);
    }
    create_test_window("WizDriverRecorder", RecorderProc);
    make_profile_scratch();
    run_script(strScript);
    if (g_pi.hProcess && WaitForSingleObject(g_pi.hProcess, 0) == WAIT_TIMEOUT)
        fail("the script ended with the program still running");
    printf("all steps passed\n");
    return 0;
}
