// Puts a test's own function in place of a system function that the product code linked into
// this test program imports, so that the test sees, or ends the program at, each call the
// product makes, as the system itself would be seen. It patches this program's import table
// only: the calls that the system's DLLs make among themselves, and the pointers the product
// took before the patch, are not seen.
#pragma once
#include <windows.h>
#include <string.h>

namespace imports {

inline void* replace_slot(ULONG_PTR* pSlot, void* pfnNew)
{
    void* pfnOld = (void*)*pSlot;
    DWORD dwProtect;
    VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwProtect);
    *pSlot = (ULONG_PTR)pfnNew;
    VirtualProtect(pSlot, sizeof *pSlot, dwProtect, &dwProtect);
    return pfnOld;
}

// The import of pszFunction from pszDll calls pfnNew from now on. The function it called until
// now, or nullptr when the program does not import it by that name.
template <class F> F patch(const char* pszDll, const char* pszFunction, F pfnNew)
{
    BYTE* pBase = (BYTE*)GetModuleHandleA(nullptr);
    const IMAGE_NT_HEADERS* pNt = (const IMAGE_NT_HEADERS*)(pBase + ((const IMAGE_DOS_HEADER*)pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* pDll = (const IMAGE_IMPORT_DESCRIPTOR*)(pBase + dir.VirtualAddress); pDll->Name; ++pDll) {
        if (lstrcmpiA((const char*)(pBase + pDll->Name), pszDll) != 0)
            continue;
        auto* pName = (const IMAGE_THUNK_DATA*)(pBase + pDll->OriginalFirstThunk);
        auto* pSlot = (IMAGE_THUNK_DATA*)(pBase + pDll->FirstThunk);
        for (; pName->u1.AddressOfData; ++pName, ++pSlot) {
            if (IMAGE_SNAP_BY_ORDINAL(pName->u1.Ordinal))
                continue;
            auto* pByName = (const IMAGE_IMPORT_BY_NAME*)(pBase + pName->u1.AddressOfData);
            if (strcmp((const char*)pByName->Name, pszFunction) == 0)
                return (F)replace_slot((ULONG_PTR*)&pSlot->u1.Function, (void*)pfnNew);
        }
    }
    return nullptr;
}

// The method in slot nIndex of the interface pObject's table calls pfnNew from now on, for
// every object of its class; the method it called until now.
template <class F> F patch_method(void* pObject, int nIndex, F pfnNew)
{
    ULONG_PTR* pTable = *(ULONG_PTR**)pObject;
    return (F)replace_slot(&pTable[nIndex], (void*)pfnNew);
}

}  // namespace imports
