// The program's run: the application object and its start-up, which shows the wizard.
#include "SetupApp.h"
#include "AllControlsSheet.h"
#include "RunningSetup.h"
#include "MessageBox.h"
#include "Product.h"
#include "resource.h"

CSetupApp theApp;

// How long the settings broadcast waits for each top-level window.
static const UINT s_nBroadcastTimeoutMs = 5000;

// The whole run: the wizard, then the installation or the cancel message, then the
// broadcast. FALSE ends the program without a message loop.
BOOL CSetupApp::InitInstance()
{
    CRunningSetup running;
    if (!running.Claim())
        return FALSE;

    Enable3dControlsStatic();

    // Constructing the sheet constructs its pages, which give the setup choices their
    // defaults before the wizard is shown.
    CAllControlsSheet sheet(g_szWizardCaption, nullptr, 0);
    sheet.SetWizardMode();
    INT_PTR nResult = sheet.DoModal();
    if (nResult == ID_WIZFINISH)
        RunInstallation();
    else if (nResult == IDCANCEL)
        AfxMessageBox(IDS_NOT_INSTALLED, MB_OK | MB_ICONEXCLAMATION);

    // Sent once the last box has closed. A window that has stopped answering must not
    // hold the program forever, so a hung one is skipped.
    SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0, 0, SMTO_ABORTIFHUNG,
                        s_nBroadcastTimeoutMs, nullptr);
    return FALSE;
}
