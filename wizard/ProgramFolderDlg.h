// CProgramFolderDlg: the wizard's third page, "Select Program Folder". The user types the
// Start-menu folder for the shortcuts or picks an existing one; the page is left, with
// Back as with Next, only for a folder strictly below the Programs folder that holds every
// shortcut's path and exists or can be created. It checks without asking (AcceptDirectory is
// the other pages' check).
#pragma once
#include "PropertyPage.h"
#include "ListBox.h"

class CAllControlsSheet;

class CProgramFolderDlg : public CPropertyPage
{
    DECLARE_DYNCREATE(CProgramFolderDlg)

public:
    // construction
    CProgramFolderDlg();
    ~CProgramFolderDlg() override;

    // attributes
    CAllControlsSheet* m_pSheet;    // set by the sheet; only for its window
    CListBox m_listFolders;         // the existing folders
    CString m_strFolderName;        // the typed or picked name, at most 260 characters
    CString m_strProgramsDir;       // the Start-menu Programs folder, read with the window

protected:
    // overridables
    void DoDataExchange(CDataExchange* pDX) override;
    // OnInitDialog: TRUE (the system sets the focus).
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // OnKillActive: FALSE keeps the page (the folder was refused, message 10).
    BOOL OnKillActive() override;

    // message handlers
    void OnSelChangeFolderList();

    DECLARE_MESSAGE_MAP()
};
