/*
 * Reads a window's text, and finds the handler for a message by walking the maps from the object's
 * own class, given by the virtual GetMessageMap, to the root map, whose null base ends the walk.
 */
#include "Wnd.h"

void CWnd::GetWindowText(CString& rString) const
{
    // The length leaves out the terminating null, but the copy limit counts it: 7 characters need
    // a limit of 8.
    int cch = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBuffer(cch), cch + 1);
    rString.ReleaseBuffer();
}

const MessageMap* CWnd::GetThisMessageMap()
{
    static const MessageMapEntry s_entries[] = {{0, 0, 0, nullptr}};
    static const MessageMap s_map = {nullptr, s_entries};
    return &s_map;
}

const MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CWnd::OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Messages other than these two keep zeros here, so their entries must hold a zero code and ID
    // to match.
    UINT nCode = 0, nID = 0;
    if (nMsg == WM_COMMAND) {
        nCode = HIWORD(wParam);
        nID = LOWORD(wParam);
    } else if (nMsg == WM_NOTIFY) {
        const NMHDR* pnmh = reinterpret_cast<const NMHDR*>(lParam);
        nCode = pnmh->code;
        nID = (UINT)pnmh->idFrom;
    }
    // The first match ends the search, so a derived class's entry hides its base's.
    for (const MessageMap* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const MessageMapEntry* pEntry = pMap->pEntries; pEntry->pfnCall; ++pEntry) {
            if (pEntry->nMessage == nMsg && pEntry->nCode == nCode && pEntry->nID == nID) {
                *pResult = pEntry->pfnCall(this, wParam, lParam);
                return TRUE;
            }
        }
    }
    return FALSE;
}
