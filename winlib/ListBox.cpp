/*
 * Asks for the length first, so that the string has room before the text is copied.
 */
#include "ListBox.h"

void CListBox::GetText(int nIndex, CString& rString) const
{
    int cch = (int)SendMessage(LB_GETTEXTLEN, nIndex);
    if (cch < 0) {
        rString.Empty();
        return;
    }
    SendMessage(LB_GETTEXT, nIndex, reinterpret_cast<LPARAM>(rString.GetBuffer(cch)));
    rString.ReleaseBuffer(cch);
}
