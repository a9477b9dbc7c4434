// CPropertySheet: the system's property sheet over a list of CPropertyPage objects, shown
// modally; in wizard mode (SetWizardMode) it has Back, Next, Finish and Cancel.
#pragma once
#include "Wnd.h"
#include "PropertyPage.h"

// The wizard's button and command ids.
#ifndef ID_WIZBACK
#define ID_WIZBACK   0x3023
#define ID_WIZNEXT   0x3024
#define ID_WIZFINISH 0x3025
#endif

class CPropertySheet : public CWnd
{
public:
    // construction: the header carries the caption, the parent (may be null), the first
    // page shown, and PSH_HASHELP; a sheet without help clears it.
    CPropertySheet(const char* pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    PROPSHEETHEADERA m_psh;

    // operations
    // AddPage: the pages are shown in the order added; the sheet does not own them.
    void AddPage(CPropertyPage* pPage);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    // DoModal: ID_WIZFINISH after Finish, IDCANCEL after Cancel, Escape or the close box,
    // -1 when the sheet cannot be shown.
    INT_PTR DoModal();

    // overridables
    // OnInitDialog: runs once the platform has set up the sheet's window; the base returns
    // the platform's answer to WM_INITDIALOG (nonzero: it chose the focus itself).
    virtual BOOL OnInitDialog();

private:
    friend class CPropertyPage;

    BOOL CreatePageHandles(HPROPSHEETPAGE* phPages);
    void AttachSheet(HWND hWnd);
    LRESULT CallSheetProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CreationHook(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SheetWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

    CString m_strCaption;
    CWnd* m_pParentWnd;
    CPropertyPage** m_ppPages;
    int m_nPages;
    int m_nPageCapacity;
    WNDPROC m_pfnSheetProc;     // the platform's window procedure of the sheet
    BOOL m_bFinished;           // a page accepted Finish
    LRESULT m_lInitResult;      // the platform's answer to WM_INITDIALOG
};
