// The application object's construction, and the uninstall log's operations, which its
// CUninstallLog carries out.
#include "SetupApp.h"

CSetupApp::CSetupApp() : CWinApp(nullptr) {}

CSetupApp::~CSetupApp() {}

void CSetupApp::OpenUninstallLog(const CString& strFolder) { m_uninstallLog.Open(strFolder); }

void CSetupApp::WriteLogRecord(LogRecordKind nKind, DWORD dwRoot, const CString& strText)
{
    m_uninstallLog.Write(nKind, dwRoot, strText);
}

void CSetupApp::CutBackLogRecord() { m_uninstallLog.CutBack(); }

BOOL CSetupApp::PlaceUninstallLog() { return m_uninstallLog.Place(); }

void CSetupApp::FlushUninstallLog() { m_uninstallLog.Flush(); }

void CSetupApp::CloseUninstallLog() { m_uninstallLog.Close(); }
