// CShortcutKeyDlg: the wizard's last page, "Select Shortcut Key & Create Desktop Icon":
// two check boxes bound to g_bAssignHotkey and g_bDesktopIcon, and the Finish button.
#pragma once
#include "PropertyPage.h"

class CAllControlsSheet;

class CShortcutKeyDlg : public CPropertyPage
{
    DECLARE_DYNCREATE(CShortcutKeyDlg)

public:
    // construction: also checks both choices
    CShortcutKeyDlg();
    ~CShortcutKeyDlg() override;

    // attributes
    CAllControlsSheet* m_pSheet;    // set by the sheet; only for its window

protected:
    // overridables
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    // OnWizardFinish: TRUE, Finish always closes the wizard.
    BOOL OnWizardFinish() override;

    DECLARE_MESSAGE_MAP()
};
