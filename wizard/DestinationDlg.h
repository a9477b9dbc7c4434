// CDestinationDlg: the wizard's second page, "Choose Destination Directory". It shows the
// installation directory, changes it only through the browse dialog, and refuses Next for
// a directory that neither exists nor can be created.
#pragma once
#include "PropertyPage.h"

class CAllControlsSheet;

class CDestinationDlg : public CPropertyPage
{
    DECLARE_DYNCREATE(CDestinationDlg)

public:
    // construction: also gives g_strInstallDir its default
    CDestinationDlg();
    ~CDestinationDlg() override;

    // attributes
    CAllControlsSheet* m_pSheet;    // set by the sheet; only for its window
    BOOL m_bBrowsed;                // a browse dialog ended with OK: Next checks no more
    BOOL m_bForward;                // the page is being left with Next

protected:
    // overridables
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    // OnKillActive: FALSE keeps the page (the directory was refused on Next).
    BOOL OnKillActive() override;
    // OnWizardNext: 0, the next page in order.
    LRESULT OnWizardNext() override;

    // message handlers
    void OnBrowse();

    DECLARE_MESSAGE_MAP()
};
