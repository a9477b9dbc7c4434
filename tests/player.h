// Plays a script of actions from inside a modal loop of this thread (a dialog's DoModal, a
// wizard), one action per timer tick. An action that finds the window not ready for it yet (not
// shown, a button still disabled: the pages post their buttons) calls player::again() and is
// played on a later tick. The player stops once the script has run out and no dialog of the
// thread is open. Past one deadline with actions left or a dialog still open, that is a failure
// that says which action it had come to, and the dialogs are cancelled rather than left waiting.
#pragma once
#include "check.h"
#include "wait.h"
#include "PropertySheet.h"  // the wizard's button ids
#include <prsht.h>
#include <functional>
#include <string>
#include <vector>

namespace player {

using Action = std::function<void()>;

struct State
{
    std::vector<Action> actions;
    size_t next = 0;
    bool again = false;
    DWORD start = 0;
    UINT_PTR timer = 0;
};

inline State& state() { static State s; return s; }

// Asks for the action being played to be played again on a later tick.
inline void again() { state().again = true; }

inline BOOL CALLBACK collect_dialog(HWND hWnd, LPARAM lParam)
{
    char cls[16];
    if (IsWindowVisible(hWnd) && GetClassNameA(hWnd, cls, sizeof cls) && !strcmp(cls, "#32770"))
        ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

inline std::vector<HWND> open_dialogs()
{
    std::vector<HWND> dialogs;
    EnumThreadWindows(GetCurrentThreadId(), collect_dialog, (LPARAM)&dialogs);
    return dialogs;
}

// A wizard is cancelled with its Cancel button, any other dialog with IDCANCEL.
inline void cancel(HWND hWnd)
{
    if (GetDlgItem(hWnd, ID_WIZNEXT))
        PostMessageA(hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    else
        PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
}

inline void stop()
{
    if (state().timer)
        KillTimer(nullptr, state().timer);
    state().timer = 0;
}

inline void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
{
    State& s = state();
    if (s.next < s.actions.size()) {
        s.again = false;
        s.actions[s.next]();
        if (!s.again)
            ++s.next;
    }
    std::vector<HWND> dialogs = open_dialogs();
    if (s.next == s.actions.size() && dialogs.empty()) {
        stop();
    } else if (GetTickCount() - s.start >= wait::DEADLINE_MS) {
        std::string seen = "action " + std::to_string(s.next + 1) + " of " + std::to_string(s.actions.size()) +
                           ", " + std::to_string(dialogs.size()) + " dialogs open";
        printf("timed out after %lu s playing a script; last seen: %s\n",
               (unsigned long)(wait::DEADLINE_MS / 1000), seen.c_str());
        CHECK(!"the script played to its end and its dialogs closed");
        for (HWND hWnd : dialogs)
            cancel(hWnd);
        s.next = s.actions.size();
        stop();
    }
}

// Plays `actions` in the modal loop that the caller starts next, in place of any script before.
inline void play(std::vector<Action> actions)
{
    stop();
    State& s = state();
    s.actions = std::move(actions);
    s.next = 0;
    s.start = GetTickCount();
    s.timer = SetTimer(nullptr, 0, 30, tick);
}

}  // namespace player
