// Records every AfxMessageBox call instead of showing it, and answers with a queued button.
#pragma once
#include "MessageBox.h"
#include <deque>
#include <string>
#include <vector>

namespace msgbox {

struct Shown
{
    UINT id;
    UINT flags;
    std::string text;
    std::string caption;
};

inline std::vector<Shown>& shown() { static std::vector<Shown> v; return v; }
inline std::deque<int>& answers() { static std::deque<int> q; return q; }

inline int record(UINT id, UINT flags, const char* text, const char* caption, HWND)
{
    shown().push_back({id, flags, text, caption});
    if (answers().empty())
        return (flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    int answer = answers().front();
    answers().pop_front();
    return answer;
}

// Starts recording afresh; answers are given in the order the boxes will appear.
inline void start(std::initializer_list<int> queued = {})
{
    g_pfnAfxMessageBoxHook = record;
    shown().clear();
    answers() = queued;
}

}  // namespace msgbox
