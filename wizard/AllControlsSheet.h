// CAllControlsSheet: the wizard. It holds its four pages as members, in page order, and
// carries the program's icon; it offers no help.
#pragma once
#include "PropertySheet.h"
#include "WelcomeDlg.h"
#include "DestinationDlg.h"
#include "ProgramFolderDlg.h"
#include "ShortcutKeyDlg.h"

class CAllControlsSheet : public CPropertySheet
{
    DECLARE_DYNAMIC(CAllControlsSheet)
public:
    CAllControlsSheet(const char* pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    CWelcomeDlg m_welcomePage;
    CDestinationDlg m_destinationPage;
    CProgramFolderDlg m_programFolderPage;
    CShortcutKeyDlg m_shortcutKeyPage;
    HICON m_hIcon;

protected:
    BOOL OnInitDialog() override;
    HCURSOR OnQueryDragIcon();

    DECLARE_MESSAGE_MAP()
};
