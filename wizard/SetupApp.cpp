#include "SetupApp.h"

CSetupApp theApp;

CSetupApp::CSetupApp() : CWinApp(nullptr), m_hLogFile(INVALID_HANDLE_VALUE)
{
    m_szLogTempPath[0] = 0;
}

CSetupApp::~CSetupApp() {}

BOOL CSetupApp::InitInstance()
{
    // The wizard sheet is not built yet: this start-up installs nothing.
    return FALSE;
}
