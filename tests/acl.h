// Reading who may do what to a folder, for the tests of the installation folder's protection.
// Wine keeps a folder's DACL only as far as the Unix mode holds it: the owner and SYSTEM get
// full control and Everyone what the "other" bits give, so on Wine a folder's Everyone entry
// is what tells protected from unprotected.
#pragma once
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <string>

namespace acl {

// The access that pAcl's allow entries give the well-known group, added up.
inline DWORD allowed(PACL pAcl, WELL_KNOWN_SID_TYPE group)
{
    BYTE abSid[SECURITY_MAX_SID_SIZE];
    DWORD cbSid = sizeof abSid;
    if (!pAcl || !CreateWellKnownSid(group, nullptr, abSid, &cbSid))
        return 0;
    DWORD dwAccess = 0;
    for (DWORD i = 0; i < pAcl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* pAce;
        if (GetAce(pAcl, i, (void**)&pAce) && pAce->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
            EqualSid(&pAce->SidStart, abSid))
            dwAccess |= pAce->Mask;
    }
    return dwAccess;
}

// The descriptor's DACL, or null.
inline PACL dacl_of(PSECURITY_DESCRIPTOR pDescriptor)
{
    BOOL bPresent = FALSE, bDefaulted = FALSE;
    PACL pAcl = nullptr;
    if (!pDescriptor || !GetSecurityDescriptorDacl(pDescriptor, &bPresent, &pAcl, &bDefaulted) || !bPresent)
        return nullptr;
    return pAcl;
}

// The descriptor's DACL in the system's descriptor language, "" when it cannot be written.
inline std::string dacl_text(PSECURITY_DESCRIPTOR pDescriptor)
{
    char* psz = nullptr;
    if (!pDescriptor || !ConvertSecurityDescriptorToStringSecurityDescriptorA(
                            pDescriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &psz, nullptr))
        return "";
    std::string text = psz;
    LocalFree(psz);
    return text;
}

// A folder's descriptor as the system reports it now; freed with the object.
class FolderDacl
{
public:
    explicit FolderDacl(const std::string& path)
    {
        if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &m_pAcl, nullptr, &m_pDescriptor) != ERROR_SUCCESS) {
            m_pAcl = nullptr;
            m_pDescriptor = nullptr;
        }
    }
    ~FolderDacl() { LocalFree(m_pDescriptor); }
    FolderDacl(const FolderDacl&) = delete;
    FolderDacl& operator=(const FolderDacl&) = delete;

    DWORD allowed(WELL_KNOWN_SID_TYPE group) const { return acl::allowed(m_pAcl, group); }
    std::string text() const { return dacl_text(m_pDescriptor); }

private:
    PSECURITY_DESCRIPTOR m_pDescriptor = nullptr;
    PACL m_pAcl = nullptr;
};

// Makes path a folder that everyone may change, as a drive root lets every user do on Windows
// (Wine turns this into mode 777).
inline bool open_to_everyone(const std::string& path)
{
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;OICI;FA;;;WD)", SDDL_REVISION_1, &pDescriptor,
                                                              nullptr))
        return false;
    bool bSet = SetNamedSecurityInfoA((char*)path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, dacl_of(pDescriptor), nullptr) == ERROR_SUCCESS;
    LocalFree(pDescriptor);
    return bSet;
}

// The rights to put files and folders into a folder.
const DWORD ADD_RIGHTS = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;

}  // namespace acl
