// The application object's construction: no uninstall log is open until the installation
// opens one.
#include "SetupApp.h"

CSetupApp::CSetupApp() : CWinApp(nullptr), m_hLogFile(INVALID_HANDLE_VALUE) {}

CSetupApp::~CSetupApp() {}
