// CEdit: an edit control. Its text is CWnd's GetWindowText and SetWindowText.
#pragma once
#include "Wnd.h"

class CEdit : public CWnd
{
};
