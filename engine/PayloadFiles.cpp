// Payload extraction: each row's SZDD resource is written beside its destination, checked
// against the table's CRC-16 and expanded with LZ32, logged first, and the compressed copy
// deleted. Every file here is written, read and deleted through a checked handle
// (CheckedFile.h): the folder may have existed before, with names planted in it. The
// installation folder is its own final path by now (the installation holds it as itself).
#include "SetupApp.h"
#include "Product.h"
#include "SetupChoices.h"
#include "UninstallLogFormat.h"
#include "MessageBox.h"
#include "Crc16.h"
#include "Lz32.h"
#include "CheckedFile.h"
#include "resource.h"

// The row's compressed copy, checked and expanded into its installed file.
static BOOL PayloadInstallRow(CSetupApp& app, const PayloadEntry& entry, const CString& strCompressed,
                              const CString& strInstalled)
{
    WORD wCrc = 0;
    if (!app.ExtractPayloadResource(entry.nResourceId, strCompressed, &wCrc))
        return FALSE;
    if (wCrc != LOWORD(entry.dwCrc16)) {
        AfxMessageBox(IDS_BAD_RESOURCES, MB_ICONHAND);
        return FALSE;
    }
    return app.ExpandCompressedFile(strCompressed, strInstalled);
}

// Each file is logged before its compressed copy is written: the uninstaller removes a
// compressed copy beside a file that the log names, so a run ended at any moment of the row
// leaves both named. A row that fails is cut back from the log.
BOOL CSetupApp::InstallPayloadFiles()
{
    for (int nRow = 0; nRow < PAYLOAD_COUNT; ++nRow) {
        const PayloadEntry& entry = g_payloadTable[nRow];
        CString strCompressed = InstallDirPath(CompressedName(entry.pszFileName));
        CString strInstalled = InstallDirPath(entry.pszFileName);
        WriteLogRecord(LOG_FILE, LOG_ROOT_NONE, strInstalled);
        if (!PayloadInstallRow(*this, entry, strCompressed, strInstalled)) {
            CutBackLogRecord();
            return FALSE;
        }
        CCheckedFile::Delete(strCompressed);
    }
    return TRUE;
}

// The CRC covers the bytes that WriteFile reports as written, taken from the resource itself:
// a failed or short write gives a CRC that cannot match.
BOOL CSetupApp::ExtractPayloadResource(UINT nResourceId, const CString& strPath, WORD* pwCrc)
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

    CCheckedFile file;
    if (file.Replace(strPath, GENERIC_WRITE, FILE_ATTRIBUTE_COMPRESSED) != CCheckedFile::FILE_READY)
        return FALSE;
    DWORD cbWritten = 0;
    WriteFile(file.GetHandle(), pBytes, cbResource, &cbWritten, NULL);
    *pwCrc = ComputeCrc16(pBytes, cbWritten);
    return file.Close();
}

// Both files are opened by handle, never by LZOpenFileA or OpenFile: those keep the path in an
// OFSTRUCT, whose 128 bytes fail every path from 128 bytes on (an installation folder of 115
// characters), open by name whatever stands there, and LZOpenFileA, when it cannot create a
// file, retries the name with its last character replaced by '_', which is the compressed copy
// being read (Wine 8's LZ32). LZ32 takes over the handle given to LZInit, so it gets a copy of
// the checked one; the destination is a plain handle, which LZCopy writes to.
BOOL CSetupApp::ExpandCompressedFile(const CString& strSource, const CString& strDest)
{
    const Lz32Api* pLz32 = GetLz32Api();
    if (pLz32 == NULL)
        return FALSE;
    CCheckedItem source;
    HANDLE hSourceCopy;
    if (source.Open(strSource, GENERIC_READ, FILE_SHARE_READ) != CCheckedItem::ITEM_OPENED ||
        !DuplicateHandle(GetCurrentProcess(), source.GetHandle(), GetCurrentProcess(), &hSourceCopy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return FALSE;
    // From here LZClose closes the copy with the LZ handle.
    INT hSource = pLz32->pfnLZInit((INT)(INT_PTR)hSourceCopy);
    if (hSource < 0) {
        CloseHandle(hSourceCopy);
        return FALSE;
    }
    CCheckedFile dest;
    LONG lCopied = -1;
    if (dest.Replace(strDest, GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL) == CCheckedFile::FILE_READY)
        lCopied = pLz32->pfnLZCopy(hSource, (INT)(INT_PTR)dest.GetHandle());
    pLz32->pfnLZClose(hSource);
    return lCopied >= 0;
}
