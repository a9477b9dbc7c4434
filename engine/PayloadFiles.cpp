// Payload extraction: each row's SZDD resource is written beside its destination, checked
// against the table's CRC-16, expanded with LZ32, logged, and the compressed copy deleted.
#include "SetupApp.h"
#include "Product.h"
#include "SetupChoices.h"
#include "UninstallLogFormat.h"
#include "MessageBox.h"
#include "Crc16.h"
#include "Lz32.h"
#include "resource.h"

BOOL CSetupApp::InstallPayloadFiles()
{
    for (int nRow = 0; nRow < PAYLOAD_COUNT; ++nRow) {
        const PayloadEntry& entry = g_payloadTable[nRow];
        CString strCompressed = g_strInstallDir + g_szPathSeparator + CompressedName(entry.pszFileName);
        WORD wCrc = 0;
        if (!ExtractPayloadResource(entry.nResourceId, strCompressed, &wCrc))
            return FALSE;
        if (wCrc != LOWORD(entry.dwCrc16)) {
            AfxMessageBox(IDS_BAD_RESOURCES, MB_ICONHAND);
            return FALSE;
        }
        CString strInstalled = g_strInstallDir + g_szPathSeparator + entry.pszFileName;
        if (!ExpandCompressedFile(strCompressed, strInstalled))
            return FALSE;
        WriteLogRecord(LOG_FILE, LOG_ROOT_NONE, strInstalled);
        DeleteFileA(strCompressed);
    }
    return TRUE;
}

// The CRC covers the bytes that WriteFile reports as written, taken from the resource itself:
// a failed or short write gives a CRC that cannot match.
BOOL CSetupApp::ExtractPayloadResource(UINT nResourceId, CString strPath, WORD* pwCrc)
{
    HRSRC hResource = FindResourceA(NULL, MAKEINTRESOURCEA(nResourceId), g_szPayloadType);
    if (hResource == NULL)
        return FALSE;
    HGLOBAL hLoaded = LoadResource(NULL, hResource);
    if (hLoaded == NULL)
        return FALSE;
    const BYTE* pBytes = (const BYTE*)LockResource(hLoaded);
    if (pBytes == NULL)
        return FALSE;
    DWORD cbResource = SizeofResource(NULL, hResource);

    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE hFile = CreateFileA(strPath, GENERIC_WRITE, 0, &sa, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_COMPRESSED, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD cbWritten = 0;
    WriteFile(hFile, pBytes, cbResource, &cbWritten, NULL);
    *pwCrc = ComputeCrc16(pBytes, cbWritten);
    return CloseHandle(hFile);
}

// Both files are opened by handle, never by LZOpenFileA or OpenFile: those keep the path in an
// OFSTRUCT, whose 128 bytes fail every path from 128 bytes on (an installation folder of 115
// characters), and LZOpenFileA, when it cannot create a file, retries the name with its last
// character replaced by '_', which is the compressed copy being read (Wine 8's LZ32).
BOOL CSetupApp::ExpandCompressedFile(CString strSource, CString strDest)
{
    const Lz32Api* pLz32 = GetLz32Api();
    if (pLz32 == NULL)
        return FALSE;
    HANDLE hSourceFile = CreateFileA(strSource, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, NULL);
    if (hSourceFile == INVALID_HANDLE_VALUE)
        return FALSE;
    // From here LZClose closes the file with the LZ handle.
    INT hSource = pLz32->pfnLZInit((INT)(INT_PTR)hSourceFile);
    if (hSource < 0) {
        CloseHandle(hSourceFile);
        return FALSE;
    }
    HANDLE hDestFile = CreateFileA(strDest, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hDestFile == INVALID_HANDLE_VALUE) {
        pLz32->pfnLZClose(hSource);
        return FALSE;
    }
    INT hDest = (INT)(INT_PTR)hDestFile;
    LONG lCopied = pLz32->pfnLZCopy(hSource, hDest);
    pLz32->pfnLZClose(hSource);
    pLz32->pfnLZClose(hDest);
    return lCopied >= 0;
}
