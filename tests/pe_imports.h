// What a built program imports, read from its file, and the check that it imports only known
// DLLs: a program started from a download or temporary folder then takes no DLL from there
// before its own code can restrict the search.
#pragma once
#include "check.h"
#include "testfs.h"
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>

namespace pe {

inline std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
    return s;
}

// The DLLs that every Windows the programs run on loads from its system folder, whatever the
// program's folder holds (the KnownDLLs of the session manager; Wine keeps no such list, so it
// is stated here). comctl32, lz32 and version are not among them.
inline bool is_known_dll(const std::string& name)
{
    for (const char* known : {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "ole32.dll",
                              "oleaut32.dll", "shell32.dll", "shlwapi.dll", "msvcrt.dll"})
        if (lowered(name) == known)
            return true;
    return false;
}

// A 32-bit image's headers and sections, as its file holds them.
class Image
{
public:
    explicit Image(const std::string& bytes) : m_bytes(bytes) {}

    bool valid() const
    {
        if (m_bytes.size() < sizeof(IMAGE_DOS_HEADER))
            return false;
        DWORD at = dos().e_lfanew;
        return at < m_bytes.size() && m_bytes.size() - at >= sizeof(IMAGE_NT_HEADERS32);
    }
    const IMAGE_DOS_HEADER& dos() const { return *(const IMAGE_DOS_HEADER*)m_bytes.data(); }
    const IMAGE_NT_HEADERS32& nt() const { return *(const IMAGE_NT_HEADERS32*)(m_bytes.data() + dos().e_lfanew); }
    const IMAGE_DATA_DIRECTORY& directory(int n) const { return nt().OptionalHeader.DataDirectory[n]; }

    // The file's bytes at a virtual address, or null when no section holds it.
    const char* at(DWORD rva) const
    {
        const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(&nt());
        for (int i = 0; i < nt().FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& s = sections[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return m_bytes.data() + (rva - s.VirtualAddress + s.PointerToRawData);
        }
        return nullptr;
    }

    // The names of the DLLs of the import directory, in its order ("?" for a name it cannot reach).
    std::vector<std::string> imported_dlls() const
    {
        std::vector<std::string> names;
        auto imports = (const IMAGE_IMPORT_DESCRIPTOR*)at(directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
        for (; imports && imports->Name; ++imports) {
            const char* name = at(imports->Name);
            names.push_back(name ? name : "?");
        }
        return names;
    }

private:
    const std::string& m_bytes;
};

// The program at path imports kernel32 and otherwise only known DLLs, and delays none.
inline void check_only_known_dlls_at(check::Site site, const std::string& path)
{
    std::string bytes;
    if (!CHECK_AT(testfs::read_file(path, bytes), site))
        return;
    Image image(bytes);
    if (!CHECK_AT(image.valid(), site))
        return;
    CHECK_EQ_AT(image.directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).Size, 0u, site);
    std::vector<std::string> names = image.imported_dlls();
    CHECK_AT(std::any_of(names.begin(), names.end(), [](const std::string& n) { return lowered(n) == "kernel32.dll"; }),
             site);
    for (const std::string& name : names) {
        CHECK_CASE(name);
        CHECK_AT(is_known_dll(name), site);
    }
}
#define check_only_known_dlls(...) check_only_known_dlls_at(HERE, __VA_ARGS__)

}  // namespace pe
