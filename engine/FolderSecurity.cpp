#include "FolderSecurity.h"
#include <sddl.h>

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
