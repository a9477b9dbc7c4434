// CDialog: a modal dialog from a template of the program's resources, with dialog data
// exchange. Also the base of CPropertyPage, whose windows the property sheet creates.
#pragma once
#include "Wnd.h"

class CDataExchange;

class CDialog : public CWnd
{
public:
    // construction: pParentWnd null makes the window active at DoModal the owner
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // operations
    // DoModal: the code given to EndDialog (IDOK, IDCANCEL), -1 when the dialog cannot open.
    INT_PTR DoModal();
    void EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }
    // UpdateData: TRUE copies the controls into the members, FALSE the members into the
    // controls; FALSE when a check of the exchange failed (the focus is then on its control).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // overridables
    // OnInitDialog: the first transfer of the data into the controls. TRUE lets the system
    // put the focus on the first control; FALSE says the handler has set it.
    virtual BOOL OnInitDialog();
    // DoDataExchange: the DDX_ and DDV_ calls between controls and members; base: none.
    virtual void DoDataExchange(CDataExchange* pDX);
    // OnOK (OK button or Enter): UpdateData(TRUE), then EndDialog(IDOK) if that succeeded.
    virtual void OnOK();
    // OnCancel (Cancel, Escape or the close box): EndDialog(IDCANCEL).
    virtual void OnCancel();

protected:
    // The messages of an attached dialog window: its message map, then OK and Cancel.
    // Returns what the dialog procedure returns.
    INT_PTR OnDialogMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // Attaches the window on WM_INITDIALOG.
    void AttachDialog(HWND hDlg);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam);
};
