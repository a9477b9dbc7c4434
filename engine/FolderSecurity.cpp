#include "FolderSecurity.h"
#include <sddl.h>
#include <aclapi.h>

// P: protected, so nothing is merged in from the parent. OICI: files and folders inside
// inherit each entry. FA is FILE_ALL_ACCESS; 0x1200a9 is FILE_GENERIC_READ |
// FILE_GENERIC_EXECUTE, Program Files' entry for Users.
const char CFolderSecurity::s_szDacl[] = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

CFolderSecurity::CFolderSecurity() : m_pDescriptor(NULL)
{
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(s_szDacl, SDDL_REVISION_1, &m_pDescriptor,
                                                              NULL))
        m_pDescriptor = NULL;
}

CFolderSecurity::~CFolderSecurity()
{
    if (m_pDescriptor)
        LocalFree(m_pDescriptor);
}

// Every right that changes the folder, what it holds, or who may.
static const DWORD FOLDER_WRITE_RIGHTS = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_EA | FILE_DELETE_CHILD |
                                         FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER;

// SYSTEM, Administrators, or the user this program runs as, who is an administrator (the
// manifest asks for one). Wine gives a folder's owning user full control in every DACL it
// shows, so without that user no folder would ever read as protected.
static BOOL SecurityIsTrusted(PSID pSid)
{
    if (IsWellKnownSid(pSid, WinLocalSystemSid) || IsWellKnownSid(pSid, WinBuiltinAdministratorsSid))
        return TRUE;
    HANDLE hToken;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return FALSE;
    BYTE rgbUser[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD cb;
    BOOL bUser = GetTokenInformation(hToken, TokenUser, rgbUser, sizeof rgbUser, &cb) &&
                 EqualSid(pSid, ((TOKEN_USER*)rgbUser)->User.Sid);
    CloseHandle(hToken);
    return bUser;
}

// An entry that lets somebody untrusted write. Only allowing entries of the plain kind are
// read; any other allowing kind counts as writable, since what it grants cannot be told here.
static BOOL SecurityAceLetsOthersWrite(const ACE_HEADER* pHeader)
{
    if (pHeader->AceType == ACCESS_DENIED_ACE_TYPE)
        return FALSE;
    if (pHeader->AceType != ACCESS_ALLOWED_ACE_TYPE)
        return TRUE;
    const ACCESS_ALLOWED_ACE* pAce = (const ACCESS_ALLOWED_ACE*)pHeader;
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD dwMask = pAce->Mask;
    MapGenericMask(&dwMask, &mapping);
    return (dwMask & FOLDER_WRITE_RIGHTS) && !SecurityIsTrusted((PSID)&pAce->SidStart);
}

BOOL CFolderSecurity::IsWritableByOthers(HANDLE hFolder)
{
    PSID pOwner = NULL;
    PACL pDacl = NULL;
    PSECURITY_DESCRIPTOR pDescriptor = NULL;
    if (GetSecurityInfo(hFolder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &pOwner,
                        NULL, &pDacl, NULL, &pDescriptor) != ERROR_SUCCESS)
        return TRUE;
    BOOL bWritable = pDacl == NULL || pOwner == NULL || !SecurityIsTrusted(pOwner);
    for (DWORD i = 0; !bWritable && i < pDacl->AceCount; ++i) {
        void* pAce;
        bWritable = !GetAce(pDacl, i, &pAce) || SecurityAceLetsOthersWrite((const ACE_HEADER*)pAce);
    }
    LocalFree(pDescriptor);
    return bWritable;
}

BOOL CFolderSecurity::Protect(HANDLE hFolder) const
{
    BOOL bPresent, bDefaulted;
    PACL pDacl = NULL;
    BYTE rgbAdministrators[SECURITY_MAX_SID_SIZE];
    DWORD cbSid = sizeof rgbAdministrators;
    if (!m_pDescriptor || !GetSecurityDescriptorDacl(m_pDescriptor, &bPresent, &pDacl, &bDefaulted) ||
        !CreateWellKnownSid(WinBuiltinAdministratorsSid, NULL, rgbAdministrators, &cbSid))
        return FALSE;
    return SetSecurityInfo(hFolder, SE_FILE_OBJECT,
                           OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                               PROTECTED_DACL_SECURITY_INFORMATION,
                           rgbAdministrators, NULL, pDacl, NULL) == ERROR_SUCCESS;
}
