// Dialog data exchange between a dialog's controls and variables.
//   CDataExchange  the direction of one UpdateData and whether a check failed
//   DDX_Text       an edit or static control's text and a CString
//   DDX_Check      a check box and a BOOL (1 checked, 0 unchecked)
//   DDX_Control    binds a wrapper object (CTreeCtrl, CEdit, CListBox) to a control, once
//   DDV_MaxChars   after DDX_Text: limits the control, and fails a string of more characters
//                  on saving
#pragma once
#include "Dialog.h"

class CDataExchange
{
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate);

    // The control's window, remembered for the checks that follow; null after a failure
    // (the rest of the exchange is then skipped) or when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    // Marks the exchange failed and puts the focus on the last control prepared.
    void Fail();

    BOOL m_bSaveAndValidate;    // TRUE: controls to variables
    CDialog* m_pDlgWnd;
    BOOL m_bFailed;
    HWND m_hWndLastControl;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Check(CDataExchange* pDX, int nIDC, BOOL& value);
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
