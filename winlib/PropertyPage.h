// CPropertyPage: one page of a CPropertySheet, from a dialog template. The sheet's
// notifications arrive as the virtual calls below, in the platform's order: on Next,
// OnWizardNext and then, unless it said stay, OnKillActive; on Back, OnWizardBack and then
// OnKillActive; on Finish, OnWizardFinish alone; OnSetActive on every activation.
#pragma once
#include "Dialog.h"
#include <commctrl.h>
#include <prsht.h>

class CPropertySheet;

class CPropertyPage : public CDialog
{
public:
    // construction: nIDCaption 0 takes the page's title from the template's caption.
    // m_psp.dwFlags carries PSP_HASHELP; a page without help clears it.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    PROPSHEETPAGEA m_psp;

    // overridables
    // OnSetActive: TRUE shows the page (FALSE skips it). Base: on every activation after
    // the first, transfers the data into the controls again; TRUE.
    virtual BOOL OnSetActive();
    // OnKillActive: TRUE lets the page be left, FALSE keeps it active. Base: UpdateData(TRUE).
    virtual BOOL OnKillActive();
    // OnWizardNext: 0 goes to the next page in order, -1 stays, a template id goes there.
    virtual LRESULT OnWizardNext();
    // OnWizardBack: 0 goes to the previous page in order, -1 stays, a template id goes there.
    virtual LRESULT OnWizardBack();
    // OnWizardFinish: TRUE lets the wizard close with ID_WIZFINISH, FALSE keeps it open.
    virtual BOOL OnWizardFinish();

private:
    friend class CPropertySheet;

    // A notification from the sheet; TRUE with its result when it is one of the above.
    BOOL OnSheetNotify(const NMHDR* pnmh, LRESULT* pResult);
    static INT_PTR CALLBACK PageProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam);

    BOOL m_bFirstSetActive;
    CPropertySheet* m_pOwnerSheet;  // set by CPropertySheet::AddPage
};
