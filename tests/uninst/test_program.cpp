// UnInst.exe as built: a 32-bit GUI program that imports only known DLLs (its finishing copy
// runs from a temporary folder), with the product's icon, its own version resource and the
// setup program's manifest.
#include "check.h"
#include "versioninfo.h"
#include "testfs.h"
#include "pe_imports.h"
#include <string>
#include <vector>

using namespace testfs;

// MAKELANGID puts the sublanguage above the ten primary-language bits: 1 << 10 | 9 gives 0x0409.
static const WORD LANG_EN_US = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

static void test_form(const std::string& exe)
{
    std::string b;
    if (!CHECK(read_file(exe, b)))
        return;
    pe::Image image(b);
    // The header fields are read only after this passes, so a malformed file is reported once,
    // here.
    if (!CHECK(image.valid()))
        return;
    CHECK_EQ(image.nt().FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    CHECK_EQ(image.nt().OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    pe::check_only_known_dlls(exe);
}

static void test_version(const std::string& exe)
{
    // Split into 16-bit halves, 0x00020000 and 2 read 2, 0, 0, 2, the same numbers as the
    // FileVersion string.
    check_version_info(exe.c_str(), {0x00020000, 2, 0x00020000, 20}, {
        {"FileDescription", "Tarvello Uninstall"},
        {"InternalName", "UnInst"},
        {"OriginalFilename", "UnInst.exe"},
        {"ProductName", "Tarvello"},
        {"FileVersion", "2, 0, 0, 2"},
    });
}

// Copies the resource's bytes, so the result outlives the module handle; the explicit length keeps
// embedded zero bytes. A resource that isn't found gives an empty string.
static std::string resource(HMODULE h, LPCSTR type, LPCSTR name)
{
    HRSRC r = FindResourceExA(h, type, name, LANG_EN_US);
    if (!r)
        return "";
    return std::string((const char*)LockResource(LoadResource(h, r)), SizeofResource(h, r));
}

#pragma pack(push, 2)
// The resource stores 14-byte entries back to back. Default alignment would pad the struct to 16
// for its DWORD, and the second entry would be read two bytes late.
struct GroupIconEntry { BYTE width, height, colors, reserved; WORD planes, bitCount; DWORD bytes; WORD id; };
#pragma pack(pop)

static void test_icon_and_manifest(const std::string& exe, const std::string& manifestFile)
{
    // Mapped for its resources only: no code of the program runs and its imports aren't resolved.
    HMODULE h = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!CHECK_NE(h, nullptr))
        return;
    // The product's icon, the first of the program, in its two images.
    std::string group = resource(h, RT_GROUP_ICON, MAKEINTRESOURCEA(1));
    // A 6-byte header of three WORDs, then two entries: 6 + 2 * 14 = 34 bytes. The exact size also
    // keeps e[0] and e[1] within the data.
    if (CHECK_EQ(group.size(), 6 + 2 * sizeof(GroupIconEntry))) {
        const GroupIconEntry* e = (const GroupIconEntry*)(group.data() + 6);
        for (int i = 0; i < 2; ++i) {
            // Order counts: the 32-pixel image must come first, then the 16-pixel one.
            BYTE size = i ? 16 : 32;
            CHECK_EQ(e[i].width, size);
            CHECK_EQ(e[i].height, size);
            CHECK_EQ(e[i].bitCount, 4);
        }
    }
    std::string manifest;
    CHECK(read_file(manifestFile, manifest));
    // Compared byte for byte, so even a difference in line endings fails.
    CHECK_EQ(resource(h, RT_MANIFEST, MAKEINTRESOURCEA(1)), manifest);
    FreeLibrary(h);
}

int main(int argc, char** argv)
{
    // The program's own name, the executable, then the manifest file.
    if (!CHECK_EQ(argc, 3))
        return check_summary();
    std::string exe = windows_path(argv[1]), manifest = windows_path(argv[2]);
    test_form(exe);
    test_version(exe);
    test_icon_and_manifest(exe, manifest);
    return check_summary();
}
