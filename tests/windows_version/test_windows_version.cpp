// Each built program declares the one minimum Windows version that the build states and that
// this test was compiled for (_WIN32_WINNT): as the PE header's operating-system and
// subsystem versions, and in its manifest, as supportedOS entries for that version and every
// one after it. Each check names the program in both values it compares.
#include "check.h"
#include "testfs.h"
#include <string>
#include <vector>

using namespace testfs;

static const int MINIMUM_MAJOR = _WIN32_WINNT >> 8;
static const int MINIMUM_MINOR = _WIN32_WINNT & 0xFF;

// Microsoft's Ids of the versions a manifest may declare, oldest first.
struct SupportedOs
{
    int major, minor;
    const char* id;
};
static const SupportedOs SUPPORTED_OS[] = {
    {6, 0, "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},    // Vista
    {6, 1, "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},    // 7
    {6, 2, "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},    // 8
    {6, 3, "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},    // 8.1
    {10, 0, "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},   // 10 and 11
};

static std::string versions(const std::string& program, int os_major, int os_minor, int sub_major,
                            int sub_minor)
{
    char sz[160];
    snprintf(sz, sizeof sz, "%s: os %d.%d, subsystem %d.%d", program.c_str(), os_major, os_minor,
             sub_major, sub_minor);
    return sz;
}

static std::string header_versions(const std::string& program, const std::string& path)
{
    std::string b;
    if (!read_file(path, b) || b.size() < sizeof(IMAGE_DOS_HEADER))
        return program + ": unreadable";
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)b.data();
    if ((size_t)dos->e_lfanew + sizeof(IMAGE_NT_HEADERS32) > b.size())
        return program + ": no PE header";
    const IMAGE_OPTIONAL_HEADER32& opt = ((const IMAGE_NT_HEADERS32*)(b.data() + dos->e_lfanew))->OptionalHeader;
    return versions(program, opt.MajorOperatingSystemVersion, opt.MinorOperatingSystemVersion,
                    opt.MajorSubsystemVersion, opt.MinorSubsystemVersion);
}

// The manifest's supportedOS Ids in their order, after the program's name.
static std::string manifest_ids(const std::string& program, const std::string& path)
{
    HMODULE h = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!h)
        return program + ": cannot be loaded";
    HRSRC r = FindResourceA(h, MAKEINTRESOURCEA(1), RT_MANIFEST);
    std::string manifest = r ? std::string((const char*)LockResource(LoadResource(h, r)), SizeofResource(h, r)) : "";
    FreeLibrary(h);
    if (manifest.empty())
        return program + ": no manifest";
    std::string ids = program + ":";
    const std::string tag = "<supportedOS Id=\"";
    for (size_t at = manifest.find(tag); at != std::string::npos; at = manifest.find(tag, at + 1)) {
        size_t begin = at + tag.size(), end = manifest.find('"', begin);
        ids += " " + manifest.substr(begin, end == std::string::npos ? 0 : end - begin);
    }
    if (manifest.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">") == std::string::npos)
        ids += " (outside a compatibility section)";
    return ids;
}

static std::string expected_ids(const std::string& program)
{
    std::string ids = program + ":";
    for (const SupportedOs& os : SUPPORTED_OS)
        if (os.major > MINIMUM_MAJOR || (os.major == MINIMUM_MAJOR && os.minor >= MINIMUM_MINOR))
            ids += std::string(" ") + os.id;
    return ids;
}

int main(int argc, char** argv)
{
    if (!CHECK_EQ(argc, 4))
        return check_summary();
    // The headers' two version macros are one statement of the build's.
    CHECK_EQ(WINVER, _WIN32_WINNT);
    CHECK_EQ(_WIN32_WINNT, 0x0601);
    const char* programs[] = {"Setup.exe", "UnInst.exe", "Tarvmain.exe"};
    for (int i = 0; i < 3; ++i) {
        std::string path = windows_path(argv[i + 1]);
        CHECK_STR(header_versions(programs[i], path).c_str(),
                  versions(programs[i], MINIMUM_MAJOR, MINIMUM_MINOR, MINIMUM_MAJOR, MINIMUM_MINOR).c_str());
        CHECK_STR(manifest_ids(programs[i], path).c_str(), expected_ids(programs[i]).c_str());
    }
    return check_summary();
}
