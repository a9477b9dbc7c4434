// The product's resources as Setup.exe carries them: dialog templates control by control,
// the string table, the version, the pictures and the manifest, all in language 1033.
#include "check.h"
#include "versioninfo.h"
#include "resource.h"
#include <string>
#include <vector>

// Maps the executable named on the command line as plain data and compares what it carries with
// expected values written out here. main sets g_hSetup before the first test runs, and both find
// and LoadStringA read through it; only the version test goes back to the path. Dialogs, pictures
// and the manifest come through find as raw bytes, which the tests then walk with the Windows
// structure layouts. The module is never released, so pointers into it hold until the process
// ends.
static HMODULE g_hSetup;
// MAKELANGID puts the sublanguage above bit 10: 1 << 10 | 9 is 0x409, which is 1033.
static const WORD LANG_EN_US = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Returns a pointer into the mapped module, so there is nothing to free. When the resource is
// missing the result is nullptr and *pcb is left as it was; callers test the pointer before they
// read.
static const BYTE* find(LPCSTR type, LPCSTR name, DWORD* pcb = nullptr)
{
    HRSRC h = FindResourceExA(g_hSetup, type, name, LANG_EN_US);
    if (!h)
        return nullptr;
    if (pcb)
        *pcb = SizeofResource(g_hSetup, h);
    return (const BYTE*)LockResource(LoadResource(g_hSetup, h));
}

// ---- dialog templates ------------------------------------------------------------------

struct Control
{
    // -1 marks a control without an id of its own; the template stores it as 0xFFFF.
    int id;
    std::string cls, text;  // a bitmap static's text is "#<id>"
    DWORD style;            // beyond WS_CHILD | WS_VISIBLE
    short x, y, cx, cy;
};

// The controls stand in template order, because the check pairs them by index. Swapping two rows
// fails even when their contents are right.
struct Dialog
{
    int id;
    std::string caption;
    DWORD style;
    short cx, cy;
    std::vector<Control> controls;
};

static std::string narrow(const WCHAR* p)
{
    char sz[1024];
    // Code page 1252 is fixed so that the result does not depend on the machine's ANSI code page.
    // The length -1 makes the call convert the terminating NUL too.
    WideCharToMultiByte(1252, 0, p, -1, sz, sizeof sz, nullptr, nullptr);
    return sz;
}

// A sz_Or_Ord field: 0xFFFF and an ordinal, or a NUL-terminated string.
static std::string read_sz_or_ord(const WORD*& p, bool isClass)
{
    // p is taken by reference and ends just behind the field, so successive calls walk the
    // template. An ordinal takes two words: 0xFFFF, 120 gives "#120" and moves p by 2.
    if (*p == 0xFFFF) {
        WORD ord = p[1];
        p += 2;
        // Only in a class field do these ordinals name the predefined window classes. In a title
        // field the same number is a resource id and stays in the "#" form.
        if (isClass) {
            switch (ord) {
            case 0x80: return "Button";
            case 0x81: return "Edit";
            case 0x82: return "Static";
            case 0x83: return "ListBox";
            }
        }
        return "#" + std::to_string(ord);
    }
    std::string s = narrow((const WCHAR*)p);
    // Steps past the NUL as well. An empty field is a single zero word: it gives "" and still
    // moves p by one.
    while (*p++) {}
    return s;
}

// Every check takes the caller's site, so a failure is reported against the call and not against a
// line in here.
static void check_dialog_at(check::Site at, const Dialog& expected)
{
    const DWORD childVisible = WS_CHILD | WS_VISIBLE;
    const BYTE* pb = find(RT_DIALOG, MAKEINTRESOURCEA(expected.id));
    if (!CHECK_NE_AT(pb, nullptr, at))
        return;
    const DLGTEMPLATE* t = (const DLGTEMPLATE*)pb;
    CHECK_EQ_AT(t->style, expected.style, at);
    CHECK_EQ_AT(t->dwExtendedStyle, 0u, at);
    CHECK_EQ_AT(t->cdit, expected.controls.size(), at);
    CHECK_EQ_AT(t->cx, expected.cx, at);
    CHECK_EQ_AT(t->cy, expected.cy, at);
    // The variable part starts directly behind the 18-byte header, in fixed order: menu, class,
    // caption, then point size and typeface. Each read moves p, so none may be dropped or
    // reordered.
    const WORD* p = (const WORD*)(t + 1);
    CHECK_EQ_AT(read_sz_or_ord(p, false), "", at);  // no menu
    CHECK_EQ_AT(read_sz_or_ord(p, false), "", at);  // no class of its own
    CHECK_EQ_AT(read_sz_or_ord(p, false), expected.caption, at);
    // The point size and typeface are present only under DS_SETFONT, which each expected style
    // includes.
    CHECK_EQ_AT(*p++, 8, at);
    CHECK_EQ_AT(read_sz_or_ord(p, false), "MS Sans Serif", at);
    // Bounded by both counts: a differing number of controls has already been reported above, and
    // neither list is read past its end.
    for (size_t i = 0; i < t->cdit && i < expected.controls.size(); ++i) {
        // Each item starts on a DWORD boundary, while the strings before it end on any WORD. An
        // address ending in 0x16 becomes 0x18; one ending in 0x14 stays.
        p = (const WORD*)(((ULONG_PTR)p + 3) & ~(ULONG_PTR)3);
        const DLGITEMTEMPLATE* item = (const DLGITEMTEMPLATE*)p;
        const Control& c = expected.controls[i];
        // The id is an unsigned WORD. Going through short turns 0xFFFF into -1 to match the table
        // and leaves ids such as 1000 alone.
        CHECK_EQ_AT((int)(short)item->id, c.id, at);
        CHECK_EQ_AT(item->style, c.style | childVisible, at);
        CHECK_EQ_AT(item->dwExtendedStyle, 0u, at);
        CHECK_EQ_AT(item->x, c.x, at);
        CHECK_EQ_AT(item->y, c.y, at);
        CHECK_EQ_AT(item->cx, c.cx, at);
        CHECK_EQ_AT(item->cy, c.cy, at);
        p = (const WORD*)(item + 1);
        // Predefined classes are stored as atoms. The one class stored as a string compares
        // without regard to case, as the dialog manager looks it up (the resource compiler
        // stores it in capitals).
        std::string cls = read_sz_or_ord(p, true);
        if (c.cls == "SysTreeView32")
            CHECK_STR_NOCASE_AT(cls, c.cls, at);
        else
            CHECK_EQ_AT(cls, c.cls, at);
        CHECK_EQ_AT(read_sz_or_ord(p, false), c.text, at);
        WORD cbExtra = *p++;
        CHECK_EQ_AT(cbExtra, 0, at);
        p = (const WORD*)((const BYTE*)p + cbExtra);
    }
}
#define check_dialog(...) check_dialog_at(HERE, __VA_ARGS__)

static void test_dialogs()
{
    // Shared by the four wizard pages; the program folder page adds WS_CLIPCHILDREN to it. The
    // browse dialog spells out its own style.
    const DWORD page = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // SS_LEFT is zero, so WS_GROUP is the only bit this adds to a static control.
    const DWORD text = WS_GROUP | SS_LEFT;
    const Dialog dialogs[] = {
        {IDD_WELCOME, "Welcome", page, 292, 156, {
            {-1, "Static", "Welcome to the Tarvello Setup Wizard. The Setup Wizard will guide you through the setup process by first asking you a few simple questions and then installing Tarvello on your system..", text, 95, 10, 180, 35},
            {-1, "Static", "It is recommended that you exit all Windows programs before proceeding. ", text, 95, 55, 180, 20},
            {-1, "Static", "Click Cancel to exit the Setup Wizard and then close any programs you have running. Click Next to continue with the Setup Wizard.", text, 95, 85, 180, 30},
            {-1, "Static", "#120", SS_BITMAP, 5, 5, 60, 125}}},
        {IDD_DESTINATION, "Choose Destination Directory", page, 292, 156, {
            {-1, "Static", "The Setup Wizard will install Tarvello in the directory listed below.", text, 95, 10, 180, 20},
            {-1, "Static", "To install to this directory, click Next.", text, 95, 40, 180, 15},
            {-1, "Static", "To install to another directory, click Browse and select another directory.", text, 95, 60, 180, 20},
            {-1, "Static", "You can choose not to install Tarvello, by clicking Cancel to exit the Setup Wizard.", text, 95, 85, 180, 20},
            {-1, "Button", "Destination Directory", BS_GROUPBOX, 95, 120, 185, 30},
            {1000, "Button", "B&rowse", WS_TABSTOP | BS_PUSHBUTTON, 240, 130, 35, 15},
            {1006, "Static", "", text, 100, 131, 135, 17},
            {-1, "Static", "#120", SS_BITMAP, 5, 5, 25, 95}}},
        {IDD_PROGRAM_FOLDER, "Select Program Folder", page | WS_CLIPCHILDREN, 292, 156, {
            {-1, "Static", "&Program Folder:", text, 95, 45, 180, 10},
            {1008, "Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 95, 55, 180, 12},
            {-1, "Static", "&Existing Folders:", text, 95, 70, 180, 10},
            {1007, "ListBox", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 95, 80, 180, 70},
            {-1, "Static", "The Setup Wizard will add a program icon to the Program Folder listed below. You may type a new folder name or select one from the Existing Folders list.", text, 96, 10, 180, 30},
            {-1, "Static", "#120", SS_BITMAP, 5, 5, 40, 55}}},
        {IDD_SHORTCUT_KEY, "Select Shortcut Key & Create Desktop Icon", page, 292, 156, {
            {-1, "Static", "The Setup Wizard will assign a shortcut key (Ctrl + Alt + Q) to the Tarvello icon in the Start menu.", text, 95, 10, 150, 24},
            {-1, "Static", "Uncheck the check box below if you do not want the shortcut key assigned.", text, 95, 39, 160, 20},
            {-1, "Static", "#120", SS_BITMAP, 5, 5, 60, 60},
            {1009, "Button", "Assign Ctrl + Alt + Q to Tarvello", WS_TABSTOP | BS_AUTOCHECKBOX, 100, 64, 170, 10},
            {1011, "Button", "&Create icon on desktop", WS_TABSTOP | BS_AUTOCHECKBOX, 100, 132, 100, 8},
            {-1, "Static", "The Setup Wizard will create a Tarvello icon on the desktop.", text, 95, 85, 160, 20},
            {-1, "Static", "Uncheck the check box below if you do not want the icon created.", text, 95, 107, 160, 20}}},
        {IDD_BROWSE_DIR, "Browse Directory",
         WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK, 280, 141, {
            {1090, "Static", "&Full path:", text | SS_NOTIFY, 10, 5, 55, 8},
            {1012, "Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 15, 195, 12},
            {1091, "Static", "&Browse:", text | SS_NOTIFY, 10, 35, 38, 8},
            {1010, "SysTreeView32", "Tree1", WS_BORDER | WS_TABSTOP, 10, 45, 195, 85},
            {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 220, 15, 50, 14},
            {IDCANCEL, "Button", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 220, 35, 50, 14}}},
    };
    for (const Dialog& d : dialogs) {
        CHECK_CASE(d.caption.c_str());
        check_dialog(d);
    }
}

// ---- strings, version, pictures, manifest ------------------------------------------------

static void test_strings()
{
    // The ids are literal numbers, so renumbering a constant in resource.h cannot change what is
    // expected here. A null text means that the id must be absent.
    struct { UINT id; const char* text; } cases[] = {
        {1, nullptr},
        {2, "Tarvello has not been properly installed"},
        {3, "Could not create directory"},
        {4, "Tarvello has been properly installed on your system"},
        {5, nullptr},
        {6, "Error in resources, please obtain a new copy of this program"},
        {7, "A file with this name exists"},
        {8, "Directory does not exists. Do you wish to create this directory?"},
        {9, "Error creating directory"},
        {10, "Error creating program folder"},
        {11, "Invalid path"},
        {57344, nullptr},  // no application title: message boxes take the file's name
    };
    for (auto& c : cases) {
        char sz[256];
        // Returns 0 for an absent string. The check below then compares "" and does not read sz.
        int cch = LoadStringA(g_hSetup, c.id, sz, sizeof sz);
        CHECK_CASE(c.text ? c.text : "absent id");
        if (c.text)
            CHECK_STR(cch > 0 ? sz : "", c.text);
        else
            CHECK_EQ(cch, 0);
    }
}

static void test_version(const char* pszSetupPath)
{
    // 2.0.0.2 and 2.0.0.20
    check_version_info(pszSetupPath, {0x00020000, 2, 0x00020000, 20}, {
        {"FileDescription", "Tarvello Setup Wizard"},
        {"InternalName", "Setup"},
        {"OriginalFilename", "Setup.exe"},
        {"ProductName", "Tarvello"},
        {"FileVersion", "2, 0, 0, 2"},
        {"ProductVersion", "2.0"},
    });
}

static void check_bitmap_at(check::Site at, int id, LONG width, LONG height)
{
    // A bitmap resource has no BITMAPFILEHEADER; its data begins with the info header. The height
    // is compared with its sign, so a top-down picture, stored with a negative height, would fail.
    const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)find(RT_BITMAP, MAKEINTRESOURCEA(id));
    if (!CHECK_NE_AT(bih, nullptr, at))
        return;
    CHECK_EQ_AT(bih->biWidth, width, at);
    CHECK_EQ_AT(bih->biHeight, height, at);
    CHECK_EQ_AT(bih->biBitCount, 4, at);
}
#define check_bitmap(...) check_bitmap_at(HERE, __VA_ARGS__)

#pragma pack(push, 2)
// Packing to 2 makes the entry 14 bytes, as stored. With default alignment it would be padded to
// 16, and e[1] would be read two bytes too far on.
struct GroupIconEntry { BYTE width, height, colors, reserved; WORD planes, bitCount; DWORD bytes; WORD id; };
#pragma pack(pop)

static void test_pictures()
{
    check_bitmap(IDB_DRIVE_IMAGES, 80, 15);
    check_bitmap(IDB_SIDE_PICTURE, 117, 240);
    const WORD* dir = (const WORD*)find(RT_GROUP_ICON, MAKEINTRESOURCEA(IDR_MAINFRAME));
    if (!CHECK_NE(dir, nullptr))
        return;
    // The group starts with three WORDs: reserved, type and count. dir[2] is the count, and the
    // entries begin at dir + 3.
    CHECK_EQ(dir[2], 2);
    const GroupIconEntry* e = (const GroupIconEntry*)(dir + 3);
    for (int i = 0; i < 2; ++i) {
        // The order counts: the 32-pixel image comes first, then the 16-pixel one.
        BYTE size = i ? 16 : 32;
        CHECK_EQ(e[i].width, size);
        CHECK_EQ(e[i].height, size);
        CHECK_EQ(e[i].colors, 16);
        // Four bits per pixel agree with the 16 colours checked above.
        CHECK_EQ(e[i].bitCount, 4);
    }
}

static void test_manifest()
{
    DWORD cb = 0;
    // Id 1 is where Windows looks for the manifest of an executable when it starts a process.
    const char* pb = (const char*)find(RT_MANIFEST, MAKEINTRESOURCEA(1), &cb);
    if (!CHECK_NE(pb, nullptr))
        return;
    // Resource data is not NUL-terminated, so the string is built from the size that find
    // reported.
    std::string manifest(pb, cb);
    // Matches this exact spelling, double quotes included. On failure the manifest is printed,
    // since the check alone would not show what it holds.
    if (!CHECK(manifest.find("level=\"requireAdministrator\"") != std::string::npos))
        printf("  manifest: %s\n", manifest.c_str());
}

int main(int argc, char** argv)
{
    if (!CHECK_EQ(argc, 2))
        return check_summary();
    // Loaded as data, the program's entry point does not run and no elevation is asked for,
    // although its manifest requires an administrator.
    g_hSetup = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!CHECK_NE(g_hSetup, nullptr))
        return check_summary();
    test_dialogs();
    test_strings();
    test_version(argv[1]);
    test_pictures();
    test_manifest();
    return check_summary();
}
