#include "DataExchange.h"

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_bFailed(FALSE),
      m_hWndLastControl(nullptr)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // Returning before the lookup keeps m_hWndLastControl on the control that failed.
    if (m_bFailed)
        return nullptr;
    m_hWndLastControl = GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    return m_hWndLastControl;
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    if (m_hWndLastControl)
        SetFocus(m_hWndLastControl);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd control(pDX->PrepareCtrl(nIDC));
    if (!control.m_hWnd)
        return;
    if (pDX->m_bSaveAndValidate)
        control.GetWindowText(value);
    else
        control.SetWindowText(value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, BOOL& value)
{
    CWnd control(pDX->PrepareCtrl(nIDC));
    if (!control.m_hWnd)
        return;
    // An indeterminate box is not BST_CHECKED, so it reads as FALSE.
    if (pDX->m_bSaveAndValidate)
        value = control.SendMessage(BM_GETCHECK) == BST_CHECKED;
    else
        control.SendMessage(BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Attaches in either direction, but only once: an rControl that already has a handle keeps it.
    if (hWndCtrl && !rControl.m_hWnd)
        rControl.m_hWnd = hWndCtrl;
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bFailed || !pDX->m_hWndLastControl)
        return;
    // The limit keeps the user from typing more; only a text set from outside can be
    // longer, and that is refused rather than cut. The check counts characters, a double-byte
    // one as one, as the rule does; so does Wine's edit control (Windows documents an ANSI
    // one's limit in bytes).
    if (!pDX->m_bSaveAndValidate)
        SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, nChars, 0);
    else if (MultiByteToWideChar(CP_ACP, 0, value, value.GetLength(), nullptr, 0) > nChars)
        pDX->Fail();
}
