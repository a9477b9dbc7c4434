// CListBox: a list box, each member one LB_ message (ANSI forms).
#pragma once
#include "Wnd.h"

class CListBox : public CWnd
{
public:
    // AddString: the new item's index (sorted lists place it), LB_ERR or LB_ERRSPACE.
    int AddString(const char* pszItem)
    {
        return (int)SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszItem));
    }
    // GetCurSel: the selected item's index, or LB_ERR when none is selected.
    int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
    // GetText: item nIndex's text into rString (empty for an index out of range).
    void GetText(int nIndex, CString& rString) const;
};
