// CSetupApp: the application object. It carries every installation operation and owns the
// uninstall log; its start-up, the whole run, is the wizard's (wizard/SetupProgram.cpp).
#pragma once
#include "WinApp.h"
#include "String.h"

class CSetupApp : public CWinApp
{
public:
    CSetupApp();
    ~CSetupApp() override;
    BOOL InitInstance() override;

    // directories
    // TRUE for a plain directory as the installation accepts it: no wildcard, and the
    // directory bit with only storage bits beside it (DirIsPlainAttributeWord).
    BOOL IsDirectory(CString strPath);
    // The levels it makes get pDescriptor; without one, the rights they inherit from above.
    int CreateDirectoryChain(CString strPath, BOOL bLog, PSECURITY_DESCRIPTOR pDescriptor = NULL);
    void RemoveDirectoryLevels(CString strPath, int nLevels);
    BOOL TrialCreateDirectory(CString strPath);

    // installation
    void RunInstallation();

    // payload extraction
    BOOL InstallPayloadFiles();
    BOOL ExtractPayloadResource(UINT nResourceId, CString strPath, WORD* pwCrc);
    BOOL ExpandCompressedFile(CString strSource, CString strDest);

    // registration and shortcuts
    BOOL RegisterProduct();
    BOOL CreateStartMenuShortcuts();
    BOOL CreateDesktopShortcut();

    // uninstall log
    void OpenUninstallLog();
    void WriteLogRecord(int nKind, DWORD dwRoot, CString strText);
    void CloseUninstallLog();

    HANDLE m_hLogFile;
    char m_szLogTempPath[MAX_PATH];
};

// The program's one application object, defined beside its run.
extern CSetupApp theApp;
