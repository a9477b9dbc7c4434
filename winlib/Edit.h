// CEdit: an edit control. Its text is CWnd's GetWindowText and SetWindowText.
#pragma once
#include "Wnd.h"

class CEdit : public CWnd
{
public:
    // LimitText: at most nChars characters can be typed (0: the system's maximum).
    void LimitText(int nChars) { SendMessage(EM_LIMITTEXT, nChars); }
};
