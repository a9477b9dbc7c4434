/*
 * Runs a modal dialog by routing its window messages to a C++ object. DoModal passes the object as
 * the creation parameter; DialogProc stores it in the window's DWLP_USER slot at WM_INITDIALOG and
 * reads it back for later messages. UpdateData runs the virtual DoDataExchange in one direction
 * and reports whether a check failed, which is how OnOK decides whether to close.
 */
#include "Dialog.h"
#include "DataExchange.h"
#include "CommonControls.h"

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

INT_PTR CDialog::DoModal()
{
    // Templates may hold common controls (the tree view), whose classes must be registered.
    if (!AfxGetCommonControls())
        return -1;
    HWND hWndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : GetActiveWindow();
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_nIDTemplate),
                           hWndOwner, DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::AttachDialog(HWND hDlg)
{
    m_hWnd = hDlg;
    SetWindowLongPtrA(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
}

INT_PTR CDialog::OnDialogMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (OnWndMsg(nMsg, wParam, lParam, &lResult)) {
        // WM_QUERYDRAGICON, the one handled message of this kind here, takes its result as
        // the dialog procedure's return value; all others through DWLP_MSGRESULT.
        if (nMsg == WM_QUERYDRAGICON)
            return lResult;
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
        return TRUE;
    }
    // Reached only when OnWndMsg did not handle the message, so a map entry for IDOK or IDCANCEL
    // takes precedence over OnOK and OnCancel.
    if (nMsg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    if (nMsg == WM_NCDESTROY)
        m_hWnd = nullptr;
    return FALSE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_INITDIALOG) {
        CDialog* pDlg = reinterpret_cast<CDialog*>(lParam);
        // Attach first, so that OnInitDialog already has m_hWnd to work with.
        pDlg->AttachDialog(hDlg);
        return pDlg->OnInitDialog();
    }
    CDialog* pDlg = reinterpret_cast<CDialog*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    // Messages that precede WM_INITDIALOG, such as WM_SETFONT, find no object yet and get the
    // default handling.
    return pDlg ? pDlg->OnDialogMessage(nMsg, wParam, lParam) : FALSE;
}
