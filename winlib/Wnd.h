// CWnd: a window handle with the messages the program sends, and the root of the message
// maps. It never owns its window: destroying the object leaves the window alone.
#pragma once
#include <windows.h>
#include "Object.h"
#include "MessageMap.h"
#include "String.h"

class CWnd : public CObject
{
public:
    // construction
    CWnd() : m_hWnd(nullptr) {}
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}

    // attributes
    CWnd GetDlgItem(int nID) const { return CWnd(::GetDlgItem(m_hWnd, nID)); }
    CWnd GetParent() const { return CWnd(::GetParent(m_hWnd)); }

    // operations
    void SetWindowText(const char* pszText) { ::SetWindowTextA(m_hWnd, pszText); }
    void GetWindowText(CString& rString) const;
    LRESULT SendMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, nMsg, wParam, lParam);
    }
    BOOL PostMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, nMsg, wParam, lParam);
    }

    // message map: the root has no entries
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;

    HWND m_hWnd;

protected:
    // Looks the message up in the class's map and its bases'; TRUE when a handler ran,
    // with its result in *pResult.
    BOOL OnWndMsg(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};
