// Steps for the destination, browser, program folder and shortcut-key pages (see page_steps.h).
#include "page_steps.h"
#include "driver.h"
#include "resource.h"
#include "shelllink.h"
#include "wait.h"
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <map>
#include "testfs.h"

namespace pages {

// ---- fixtures undone at exit ----

struct SavedValue
{
    // A predefined root, as scripts name it by HKLM or HKCU, so nothing here closes it.
    HKEY hRoot;
    std::string key, name;
    // False when the value was absent before the step. Undoing then means deleting it, not writing
    // it back.
    bool existed;
    DWORD dwType;
    // The text without its closing zero. undo_fixtures counts the zero back in with size() + 1.
    std::string data;
};

// In the order the steps ran, which undo_fixtures relies on when it walks the list backwards.
static std::vector<SavedValue> s_savedValues;
static std::vector<std::pair<HKEY, std::string>> s_keysToRemove;
static std::vector<std::string> s_drivesToRemove;

// Runs from atexit. A fixture that cannot be undone is passed over, so that the rest still get
// their turn.
static void undo_fixtures()
{
    // Newest first, because a script may change one value twice. If it went from A to B to C, the
    // list holds A, then B. Walking back writes B and then A, which leaves the value as it was
    // before the script.
    for (auto it = s_savedValues.rbegin(); it != s_savedValues.rend(); ++it) {
        HKEY hKey;
        // Creates the key if the script has removed it since, so that the old value has somewhere
        // to go.
        if (RegCreateKeyExA(it->hRoot, it->key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                            nullptr) != ERROR_SUCCESS)
            continue;
        if (it->existed)
            RegSetValueExA(hKey, it->name.c_str(), 0, it->dwType, (const BYTE*)it->data.c_str(),
                           (DWORD)it->data.size() + 1);
        else
            RegDeleteValueA(hKey, it->name.c_str());
        RegCloseKey(hKey);
    }
    s_savedValues.clear();
    // Keys go after the values, since restoring a value can bring its key back. RegDeleteKeyA
    // refuses a key that still has subkeys, so a script must name a subkey before its parent.
    for (auto& k : s_keysToRemove)
        RegDeleteKeyA(k.first, k.second.c_str());
    s_keysToRemove.clear();
    // With no target given, this takes off the letter's current mapping. The list has one entry
    // for each define-drive that succeeded, so a letter defined twice is removed twice.
    for (auto& d : s_drivesToRemove)
        DefineDosDeviceA(DDD_REMOVE_DEFINITION, d.c_str(), nullptr);
    s_drivesToRemove.clear();
}

// Registers the handler once, however many fixtures follow. Steps run after the static lists above
// are constructed, so at exit the handler runs before those lists are destroyed.
static void remember_undo()
{
    static bool s_bRegistered = false;
    if (!s_bRegistered) {
        atexit(undo_fixtures);
        s_bRegistered = true;
    }
}

// Remembers the value for undo_fixtures and returns its key, opened for writing.
static HKEY save_value(const std::vector<std::string>& w)
{
    HKEY hRoot = root_key(arg(w, 1));
    SavedValue saved = {hRoot, arg(w, 2), arg(w, 3), false, REG_SZ, ""};
    HKEY hKey;
    // A missing key is created, so a step can start from nothing. Restoring the value does not
    // remove such a key; a script that wants it gone also uses remove-key-at-exit.
    if (RegCreateKeyExA(hRoot, saved.key.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &hKey, nullptr) != ERROR_SUCCESS)
        fail("cannot open " + w[1] + "\\" + w[2]);
    char sz[1024];
    // One byte is held back for the zero written after the query, as registry text may be stored
    // without one.
    DWORD cb = sizeof sz - 1;
    if (RegQueryValueExA(hKey, saved.name.c_str(), nullptr, &saved.dwType, (BYTE*)sz, &cb) == ERROR_SUCCESS) {
        sz[cb] = 0;
        saved.existed = true;
        saved.data = sz;
    }
    remember_undo();
    // Recorded before the key is handed back, so the old value is known before the caller changes
    // anything.
    s_savedValues.push_back(saved);
    // The caller owns this handle and must close it.
    return hKey;
}

static void step_set_value(const std::vector<std::string>& w)
{
    HKEY hKey = save_value(w);
    std::string data = expand(arg(w, 4));
    // The stored size includes the closing zero, as REG_SZ expects.
    LONG lResult = RegSetValueExA(hKey, w[3].c_str(), 0, REG_SZ, (const BYTE*)data.c_str(),
                                  (DWORD)data.size() + 1);
    // Closed before the result is looked at, because fail does not return.
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS)
        fail("cannot set " + w[3]);
}

static void step_remove_value(const std::vector<std::string>& w)
{
    HKEY hKey = save_value(w);
    // The result is not looked at: a value that was already absent is what the step asks for.
    RegDeleteValueA(hKey, w[3].c_str());
    RegCloseKey(hKey);
}

static void step_attrib(const std::vector<std::string>& w)
{
    static const std::map<std::string, DWORD> s_attributes = {
        {"hidden", FILE_ATTRIBUTE_HIDDEN}, {"system", FILE_ATTRIBUTE_SYSTEM}, {"normal", 0}};
    auto it = s_attributes.find(arg(w, 2));
    if (it == s_attributes.end())
        fail("unknown attribute " + w[2]);
    // The call replaces the whole set of attributes. "hidden" followed by "system" therefore
    // leaves only system, and "normal", which adds no bit, clears both.
    if (!SetFileAttributesA(expand(arg(w, 1)).c_str(), FILE_ATTRIBUTE_DIRECTORY | it->second))
        fail("cannot set the attributes of " + w[1]);
}

static void step_define_drive(const std::vector<std::string>& w)
{
    remember_undo();
    // Without the raw-target flag the system takes the second word as an ordinary path and
    // translates it itself.
    if (!DefineDosDeviceA(0, arg(w, 1).c_str(), expand(arg(w, 2)).c_str()))
        fail("cannot define the drive " + w[1]);
    // Noted only once the definition has succeeded, so that undo_fixtures never removes a mapping
    // the script did not make.
    s_drivesToRemove.push_back(w[1]);
}

// <VAR> <dir> <n> [unit]: the name, unit repeated, that makes dir + "\" + name n characters long.
static std::string long_name(const std::vector<std::string>& w)
{
    int n = atoi(arg(w, 3).c_str());
    std::string unit = w.size() > 4 ? w[4] : "x";
    std::string path = expand(arg(w, 2)) + "\\";
    std::string name;
    while (testfs::char_count(path + name) < n)
        name += unit;
    if (testfs::char_count(path + name) != n)
        fail("no path of " + w[3] + " characters from " + unit);
    return name;
}

static void step_set_long_path(const std::vector<std::string>& w)
{
    // Stores the whole path of n characters, where set-long-name stores only its last part. Both
    // count the folder and the separator towards n.
    SetEnvironmentVariableA(arg(w, 1).c_str(), (expand(arg(w, 2)) + "\\" + long_name(w)).c_str());
}

static void step_set_long_name(const std::vector<std::string>& w)
{
    SetEnvironmentVariableA(arg(w, 1).c_str(), long_name(w).c_str());
}

static void step_set_repeated(const std::vector<std::string>& w)
{
    std::string text;
    for (int i = atoi(arg(w, 2).c_str()); i > 0; --i)
        text += arg(w, 3);
    SetEnvironmentVariableA(arg(w, 1).c_str(), text.c_str());
}

static void step_write(const std::vector<std::string>& w)
{
    // CREATE_ALWAYS empties a file that is already there, so the step leaves a file of zero bytes
    // either way.
    HANDLE h = CreateFileA(expand(arg(w, 1)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail("cannot write " + w[1]);
    CloseHandle(h);
}

// ---- the browser's tree ----

// Tree-view messages are not marshalled between processes: the item and its text buffer
// live in the program's memory.
class RemoteTree
{
public:
    // The program must be running by now, as the memory is taken in the process of g_pi.
    explicit RemoteTree(HWND hTree) : m_hTree(hTree)
    {
        m_pRemote = (char*)VirtualAllocEx(g_pi.hProcess, nullptr, c_cbRemote, MEM_COMMIT, PAGE_READWRITE);
        if (!m_pRemote)
            fail("cannot place memory in the program");
    }
    // MEM_RELEASE needs a size of 0 and frees the whole block.
    ~RemoteTree() { VirtualFreeEx(g_pi.hProcess, m_pRemote, 0, MEM_RELEASE); }
    // A copy would release the same remote block a second time.
    RemoteTree(const RemoteTree&) = delete;
    RemoteTree& operator=(const RemoteTree&) = delete;

    HTREEITEM next_item(HTREEITEM h, UINT nCode) const
    {
        // Only handles and numbers travel in this message, so it needs no memory in the program.
        return (HTREEITEM)SendMessageA(m_hTree, TVM_GETNEXTITEM, nCode, (LPARAM)h);
    }

    std::vector<HTREEITEM> children(HTREEITEM h) const
    {
        std::vector<HTREEITEM> v;
        // A null h stands for the level above the top items, so the walk starts at the first root.
        // Only items already in the tree are seen; nothing is expanded to fill it.
        for (HTREEITEM c = h ? next_item(h, TVGN_CHILD) : next_item(nullptr, TVGN_ROOT); c;
             c = next_item(c, TVGN_NEXT))
            v.push_back(c);
        return v;
    }

    // Returns the item's pictures and state, and its text through the second parameter. The remote
    // block holds the TVITEMA first and the text buffer behind it. The structure is copied byte
    // for byte, so the driver and the program must have pointers of the same size.
    TVITEMA item(HTREEITEM h, std::string& text) const
    {
        TVITEMA tvi = {};
        tvi.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
        tvi.hItem = h;
        tvi.stateMask = TVIS_EXPANDED;
        tvi.pszText = m_pRemote + sizeof tvi;
        tvi.cchTextMax = (int)(c_cbRemote - sizeof tvi);
        // The order matters: place the request, let the control fill it in, then fetch the answer.
        // The first part that fails ends the script.
        if (!WriteProcessMemory(g_pi.hProcess, m_pRemote, &tvi, sizeof tvi, nullptr) ||
            !SendMessageA(m_hTree, TVM_GETITEMA, 0, (LPARAM)m_pRemote) ||
            !ReadProcessMemory(g_pi.hProcess, m_pRemote, &tvi, sizeof tvi, nullptr))
            fail("cannot read a tree item");
        // The control may point pszText at its own copy of the text.
        char sz[c_cbRemote] = "";
        // Reads from the address that came back, not from the one sent. sz starts zeroed and its
        // last byte is never written, so the text always has an end.
        ReadProcessMemory(g_pi.hProcess, tvi.pszText, sz, sizeof sz - 1, nullptr);
        text = sz;
        return tvi;
    }

    std::string text(HTREEITEM h) const
    {
        std::string s;
        item(h, s);
        return s;
    }

    std::vector<std::string> child_texts(HTREEITEM h) const
    {
        std::vector<std::string> v;
        for (HTREEITEM c : children(h))
            v.push_back(text(c));
        return v;
    }

    HTREEITEM find_child(HTREEITEM h, const std::string& name) const
    {
        // Names are compared exactly, case included, and the first match wins.
        for (HTREEITEM c : children(h))
            if (text(c) == name)
                return c;
        return nullptr;
    }

    // The item of a full path; with bOpen each level on the way is expanded first.
    HTREEITEM find(const std::string& path, bool bOpen)
    {
        // An empty path means the level above the top items. child_texts and children then give
        // the top items themselves.
        if (path.empty())
            return nullptr;
        std::vector<std::string> names = split_path(path);
        HTREEITEM h = find_child(nullptr, names[0]);
        // For "C:\A\B" with bOpen this expands "C:\" and "A" but not "B" itself. Expanding also
        // selects, so the selection ends on "A". A level that is not found leaves h null, which
        // stops the loop and is reported below.
        for (size_t i = 1; h && i < names.size(); ++i) {
            std::string dummy;
            if (bOpen && !(item(h, dummy).state & TVIS_EXPANDED))
                expand(h);
            h = find_child(h, names[i]);
        }
        // The message lists the top items, whichever level was missing.
        if (!h)
            fail("no tree item " + path + " (items: " + join(child_texts(nullptr)) + ")");
        return h;
    }

    void select(HTREEITEM h) { SendMessageA(m_hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)h); }

    // As the keyboard does it, so that the program hears of every expansion and collapse
    // (TVM_EXPAND tells it only of an item's first expansion).
    void expand(HTREEITEM h)
    {
        // The key acts on the selected item, so the selection has to move first.
        select(h);
        SendMessageA(m_hTree, WM_KEYDOWN, VK_ADD, 0);
    }
    void collapse(HTREEITEM h)
    {
        select(h);
        SendMessageA(m_hTree, WM_KEYDOWN, VK_SUBTRACT, 0);
    }

    static std::string join(const std::vector<std::string>& v)
    {
        // An empty list becomes "-", so that a script has a visible word for it. word_list does
        // the same to the expected side.
        std::string s;
        for (auto& x : v)
            s += (s.empty() ? "" : ",") + x;
        return s.empty() ? "-" : s;
    }

private:
    // "C:\A\B" as "C:\", "A", "B"; a separator is a whole character, never a trail byte.
    static std::vector<std::string> split_path(const std::string& path)
    {
        std::vector<std::string> names;
        std::string current;
        for (const char* p = path.c_str(); *p;) {
            const char* pNext = CharNextA(p);
            if (*p == '\\' && pNext == p + 1) {
                // Only the first separator stays with its name, because the tree shows a drive as
                // "C:\". "C:\A\B" gives "C:\" at the first separator, "A" at the second, and "B"
                // after the loop.
                if (names.empty())
                    current += '\\';
                names.push_back(current);
                current.clear();
            } else {
                current.append(p, pNext - p);
            }
            p = pNext;
        }
        // A path that ends in a separator adds no empty name: "C:\A\" splits like "C:\A".
        if (!current.empty())
            names.push_back(current);
        return names;
    }

    // Shared by the item and its text, so the text gets this size less that of a TVITEMA.
    static const size_t c_cbRemote = 1024;
    HWND m_hTree;
    // An address in the program's process. The driver may pass it on but not dereference it.
    char* m_pRemote;
};

static HWND tree_control() { return control(IDC_DIR_TREE); }

static std::string word_list(const std::string& s) { return s.empty() ? "-" : s; }

// Runs fn(tree, the expanded path of the step's first argument, the step's words).
static void tree_step(const Words& w, void (*fn)(RemoteTree& tree, const std::string& path, const Words& w))
{
    // The remote memory lasts for one step and is released when the step returns.
    RemoteTree tree(tree_control());
    fn(tree, expand(arg(w, 1)), w);
}

static void expect_tree(RemoteTree& tree, const std::string& path, const Words& w)
{
    // Looks without opening, so the check leaves the tree as it is. The parent levels must be in
    // the tree already, and the children are compared in their order.
    std::string have = RemoteTree::join(tree.child_texts(tree.find(path, false)));
    if (have != word_list(expand(arg(w, 2))))
        fail("the tree item " + path + " holds " + have);
}

static void expect_tree_count(RemoteTree& tree, const std::string& path, const Words& w)
{
    size_t n = tree.children(tree.find(path, false)).size();
    if (n != (size_t)atoi(arg(w, 2).c_str()))
        fail("the tree item " + path + " holds " + std::to_string(n) + " items");
}

static void expect_tree_images(RemoteTree& tree, const std::string& path, const Words& w)
{
    std::string text;
    TVITEMA tvi = tree.item(tree.find(path, false), text);
    if (tvi.iImage != atoi(arg(w, 2).c_str()) || tvi.iSelectedImage != atoi(arg(w, 3).c_str()))
        fail("the tree item " + path + " has pictures " + std::to_string(tvi.iImage) + " " +
             std::to_string(tvi.iSelectedImage));
}

static void expect_tree_expanded(RemoteTree& tree, const std::string& path, const Words& w)
{
    std::string text;
    bool bExpanded = (tree.item(tree.find(path, false), text).state & TVIS_EXPANDED) != 0;
    // A word other than "yes" counts as no.
    if (bExpanded != (arg(w, 2) == "yes"))
        fail("the tree item " + path + (bExpanded ? " is" : " is not") + " expanded");
}

static void expect_tree_selection(RemoteTree& tree, const std::string& path, const Words&)
{
    HTREEITEM hSelected = tree.next_item(nullptr, TVGN_CARET);
    // "none" is taken as a word, not a path. Any other path must exist in the tree, or find ends
    // the script with its own message.
    bool bOk = path == "none" ? hSelected == nullptr : hSelected == tree.find(path, false);
    if (!bOk)
        fail("the tree's selection is " + (hSelected ? tree.text(hSelected) : std::string("none")));
}

// ---- lists, check boxes ----

static void step_expect_list(const std::vector<std::string>& w)
{
    // The ANSI LB_GETTEXT gives another process only the first character; the wide one works.
    HWND h = named_control(arg(w, 1));
    std::vector<std::string> items;
    int n = (int)SendMessageW(h, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        WCHAR wsz[1024];
        int cch = (int)SendMessageW(h, LB_GETTEXT, i, (LPARAM)wsz);
        char sz[2048];
        // The length is given, so cb leaves out the closing zero. An item that could not be read
        // has a negative cch, which becomes 0 and yields an empty string, keeping the number of
        // items right.
        int cb = WideCharToMultiByte(CP_ACP, 0, wsz, cch > 0 ? cch : 0, sz, sizeof sz, nullptr, nullptr);
        items.push_back(std::string(sz, cb));
    }
    std::string have = RemoteTree::join(items);
    if (have != word_list(expand(arg(w, 2))))
        fail("list " + w[1] + " holds " + have);
}

static void step_select_none(const std::vector<std::string>& w)
{
    int nID = control_id(arg(w, 1));
    HWND h = control(nID);
    // An index of -1 clears the selection. The message returns LB_ERR even when it succeeds, so
    // its result says nothing.
    SendMessageA(h, LB_SETCURSEL, (WPARAM)-1, 0);
    // A list box does not notify its parent of a selection set by message, so the step sends the
    // notice that a user's click would cause.
    SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(nID, LBN_SELCHANGE), (LPARAM)h);
}

static void step_expect_check(const std::vector<std::string>& w)
{
    // Only BST_CHECKED counts as on; an indeterminate box is off.
    bool bChecked = SendMessageA(named_control(arg(w, 1)), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (bChecked != (arg(w, 2) == "on"))
        fail("check box " + w[1] + (bChecked ? " is on" : " is off"));
}

// ---- the uninstall log and the shortcuts ----

using testfs::LogRecord;

// Scripts name a record's kind as common/UninstallLogFormat.h does; print-log says it in words.
static const struct { const char* name; LogRecordKind kind; const char* words; } s_recordKinds[] = {
    {"LOG_DIRECTORY", LOG_DIRECTORY, "directory"},
    {"LOG_FILE", LOG_FILE, "file"},
    {"LOG_REGKEY", LOG_REGKEY, "registry key"},
    {"LOG_SHORTCUT", LOG_SHORTCUT, "shortcut"},
};

static LogRecordKind record_kind(const std::string& name)
{
    // A misspelt kind ends the script here and is not taken for a record that differs.
    for (const auto& k : s_recordKinds)
        if (name == k.name)
            return k.kind;
    fail("unknown record kind " + name + " (kinds are named as in common/UninstallLogFormat.h)");
}

static std::string kind_name(unsigned kind)
{
    for (const auto& k : s_recordKinds)
        if (kind == (unsigned)k.kind)
            return k.name;
    // A kind outside the table is shown by its number, so a failure can still say what the log
    // holds.
    return std::to_string(kind);
}

static const char* kind_words(unsigned kind)
{
    for (const auto& k : s_recordKinds)
        if (kind == (unsigned)k.kind)
            return k.words;
    return "?";
}

// Returns whole records only: a missing log and one that breaks off each end the script with a
// message of their own.
static std::vector<LogRecord> read_log(const std::string& path)
{
    std::string bytes;
    if (!testfs::read_file(path, bytes))
        fail("no log " + path);
    std::vector<LogRecord> records;
    if (!testfs::parse_log(bytes, records))
        fail(path + " ends inside a record");
    return records;
}

static void step_expect_records(const std::vector<std::string>& w)
{
    std::vector<LogRecord> records = read_log(expand(arg(w, 1)));
    if (records.size() != (size_t)atoi(arg(w, 2).c_str())) {
        std::string s;
        // The full list goes into the message, since a wrong count alone does not tell which
        // record is extra or absent.
        for (auto& r : records)
            s += "\n    " + kind_name(r.kind) + " " + r.text;
        fail(std::to_string(records.size()) + " records:" + s);
    }
}

static void step_expect_record(const std::vector<std::string>& w)
{
    std::vector<LogRecord> records = read_log(expand(arg(w, 1)));
    size_t nIndex = atoi(arg(w, 2).c_str());
    // Scripts count from 1. Text that is no number gives 0 and is refused, and a negative index
    // turns into a huge unsigned one, which the upper limit catches.
    if (nIndex < 1 || nIndex > records.size())
        fail("no record " + w[2]);
    const LogRecord& r = records[nIndex - 1];
    std::string want = expand(arg(w, 4));
    if (r.kind != (unsigned)record_kind(arg(w, 3)) || r.text != want)
        fail("record " + w[2] + " is " + kind_name(r.kind) + " " + r.text);
}

static void step_expect_hotkey(const std::vector<std::string>& w)
{
    std::string path = expand(arg(w, 1));
    WORD wHotkey = shelllink::read(path).hotkey;
    // Base 0 accepts hex and decimal alike: 0x641 and 1601 are the same value. The failure message
    // shows it in decimal.
    if (wHotkey != (WORD)strtoul(arg(w, 2).c_str(), nullptr, 0))
        fail(path + " has the hot key " + std::to_string(wHotkey));
}

// ---- timing ----

static LARGE_INTEGER s_liStart;

static double ms_since(const LARGE_INTEGER& liFrom)
{
    LARGE_INTEGER liNow, liFreq;
    QueryPerformanceCounter(&liNow);
    QueryPerformanceFrequency(&liFreq);
    // Ticks over ticks per second, in milliseconds: 25,000 ticks at 10,000,000 a second give 2.5.
    // The factor 1000.0 also makes the division a floating-point one.
    return (liNow.QuadPart - liFrom.QuadPart) * 1000.0 / liFreq.QuadPart;
}

static void print_time(const std::string& what, double ms)
{
    printf("time %s %.1f\n", what.c_str(), ms);
    fflush(stdout);
}

static void step_time_first_page()
{
    auto shown = [] {
        // Early on there may be no wizard, or a wizard without a page. Both count as not yet
        // shown.
        HWND hWizard = find_wizard();
        HWND hPage = hWizard ? current_page(hWizard) : nullptr;
        return hPage && IsWindowVisible(hPage);
    };
    if (!wait::until(shown, "a page shown", describe_windows, wait::DEADLINE_MS, 1))
        fail("no page shown");
    // Measured from start-timed, which must have run before; the time therefore includes starting
    // the program.
    print_time("first-page", ms_since(s_liStart));
}

static void step_time_tree_expand(const std::vector<std::string>& w)
{
    RemoteTree tree(tree_control());
    HTREEITEM h = tree.find(expand(arg(w, 1)), false);
    // Finding and selecting happen before the clock starts, so that their messages are not
    // measured. For the same reason the key is sent directly below and not through expand, which
    // selects again.
    tree.select(h);
    LARGE_INTEGER liStart;
    QueryPerformanceCounter(&liStart);
    // SendMessageA returns once the program has handled the key, so the interval covers the work
    // done in that handling.
    SendMessageA(tree_control(), WM_KEYDOWN, VK_ADD, 0);
    print_time("tree-expand", ms_since(liStart));
}

static void step_time_searches(const std::vector<std::string>& w)
{
    std::string dir = expand(arg(w, 1));
    LARGE_INTEGER liStart;
    QueryPerformanceCounter(&liStart);
    // Starts at 1 for the search of the folder itself. Each subfolder adds one, so a folder with
    // three subfolders prints "searches-4".
    int nSearches = 1;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        fail("cannot search " + dir);
    do {
        std::string name = fd.cFileName;
        // In a do-while loop, continue goes on to the condition, so FindNextFileA still moves to
        // the next entry.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..")
            continue;
        // Counted before the search is tried, so a subfolder that cannot be opened is included.
        ++nSearches;
        WIN32_FIND_DATAA fdSub;
        HANDLE hSub = FindFirstFileA((dir + "\\" + name + "\\*.*").c_str(), &fdSub);
        if (hSub == INVALID_HANDLE_VALUE)
            continue;
        do {
            std::string sub = fdSub.cFileName;
            // One real subfolder is enough to know that there are any. The break leaves only the
            // inner loop, and hSub is closed after it.
            if ((fdSub.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && sub != "." && sub != "..")
                break;
        } while (FindNextFileA(hSub, &fdSub));
        FindClose(hSub);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    print_time("searches-" + std::to_string(nSearches), ms_since(liStart));
}

// ---- the demonstration ----

static BOOL CALLBACK find_unpainted(HWND hWnd, LPARAM lParam)
{
    // With no rectangle and no erasing, the call only asks whether painting is pending and changes
    // nothing.
    if (IsWindowVisible(hWnd) && GetUpdateRect(hWnd, nullptr, FALSE)) {
        *(bool*)lParam = false;
        // Stops the enumeration: one unpainted window settles the answer.
        return FALSE;
    }
    return TRUE;
}

// No visible window of the program, nor any of their children, waits to be painted.
static bool painted()
{
    bool bPainted = true;
    for (HWND hWnd : top_level_dialogs()) {
        if (GetUpdateRect(hWnd, nullptr, FALSE))
            return false;
        // Nothing sets bPainted back to true, so a child found unpainted in one window still
        // counts after the others are checked.
        EnumChildWindows(hWnd, find_unpainted, (LPARAM)&bPainted);
    }
    return bPainted;
}

static void step_screenshot(const std::vector<std::string>& w)
{
    // A file, not a line of output: the emulator's wrapper shows the output only at the end.
    std::string base = expand("%SCREENS%\\" + arg(w, 1));
    std::string png = base + ".png";
    // A picture left from an earlier run would end the wait below at once.
    DeleteFileA(png.c_str());
    wait_until(painted, "the program's windows to paint");
    // The empty ".request" file is the signal, and the ".png" beside it is the answer. It is
    // written only after painting has finished, so that the picture shows complete windows.
    HANDLE h = CreateFileA((base + ".request").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail("cannot ask for the screenshot " + w[1]);
    // Closed before the wait, because the file was opened without sharing and nobody else could
    // open it until then.
    CloseHandle(h);
    wait_until([&] { return GetFileAttributesA(png.c_str()) != INVALID_FILE_ATTRIBUTES; },
               "the screenshot " + png);
}

static void step_print_log(const std::vector<std::string>& w)
{
    // The column is 12 wide to fit "registry key", the longest of the words.
    for (const LogRecord& r : read_log(expand(arg(w, 1))))
        printf("installed %-12s %s\n", kind_words(r.kind), r.text.c_str());
    fflush(stdout);
}

static void step_remove_logged(const std::vector<std::string>& w)
{
    std::string path = expand(arg(w, 1));
    std::vector<LogRecord> records = read_log(path);
    // The records are in memory by now, so the log can go first. It may lie in a folder that is
    // removed below, and RemoveDirectoryA takes only empty folders.
    DeleteFileA(path.c_str());
    // Backwards, so that what was logged after its folder goes before it. Results are not looked
    // at, and an entry that is already gone does not stop the rest.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->kind == LOG_DIRECTORY)
            RemoveDirectoryA(it->text.c_str());
        else if (it->kind == LOG_REGKEY)
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, it->text.c_str());
        else
            DeleteFileA(it->text.c_str());
    }
}

const std::vector<Step>& steps()
{
    static const std::vector<Step> s_steps = {
        {"set-value", "<HKLM|HKCU> <key> <name> <text>", step_set_value},
        {"remove-value", "<HKLM|HKCU> <key> <name>", step_remove_value},
        {"remove-key-at-exit", "<HKLM|HKCU> <key>", [](const Words& w) {
             remember_undo();
             s_keysToRemove.push_back({root_key(arg(w, 1)), arg(w, 2)});
         }},
        {"attrib", "<path> hidden|system|normal", step_attrib},
        {"write", "<path>", step_write},
        {"define-drive", "<letter:> <path>", step_define_drive},
        {"set-long-path", "<VAR> <dir> <n> [unit]", step_set_long_path},
        {"set-long-name", "<VAR> <dir> <n> [unit]", step_set_long_name},
        {"set-repeated", "<VAR> <n> <unit>", step_set_repeated},
        {"tree-open", "<path>", [](const Words& w) {
             tree_step(w, [](RemoteTree& tree, const std::string& path, const Words&) { tree.find(path, true); });
         }},
        {"tree-expand", "<path>", [](const Words& w) {
             tree_step(w, [](RemoteTree& tree, const std::string& path, const Words&) {
                 tree.expand(tree.find(path, false));
             });
         }},
        {"tree-collapse", "<path>", [](const Words& w) {
             tree_step(w, [](RemoteTree& tree, const std::string& path, const Words&) {
                 tree.collapse(tree.find(path, false));
             });
         }},
        {"tree-select", "<path>", [](const Words& w) {
             tree_step(w, [](RemoteTree& tree, const std::string& path, const Words&) {
                 tree.select(tree.find(path, false));
             });
         }},
        {"expect-tree", "<path> <a,b,...>", [](const Words& w) { tree_step(w, expect_tree); }},
        {"expect-tree-count", "<path> <n>", [](const Words& w) { tree_step(w, expect_tree_count); }},
        {"expect-tree-images", "<path> <normal> <selected>", [](const Words& w) { tree_step(w, expect_tree_images); }},
        {"expect-tree-expanded", "<path> yes|no", [](const Words& w) { tree_step(w, expect_tree_expanded); }},
        {"expect-tree-selection", "<path>|none", [](const Words& w) { tree_step(w, expect_tree_selection); }},
        {"expect-list", "<control> <a,b,...>", step_expect_list},
        {"select-none", "<control>", step_select_none},
        {"expect-check", "<control> on|off", step_expect_check},
        {"expect-records", "<UnInst.dat> <n>", step_expect_records},
        {"expect-record", "<UnInst.dat> <index> <kind> <text>", step_expect_record},
        {"expect-hotkey", "<shortcut> <value>", step_expect_hotkey},
        {"start-timed", "[path]", [](const Words& w) {
             QueryPerformanceCounter(&s_liStart);
             step_start(w);
         }},
        {"time-first-page", "", [](const Words&) { step_time_first_page(); }},
        {"time-tree-expand", "<path>", step_time_tree_expand},
        {"time-searches", "<directory>", step_time_searches},
        {"screenshot", "<name>", step_screenshot},
        {"print-log", "<UnInst.dat>", step_print_log},
        {"remove-logged", "<UnInst.dat>", step_remove_logged},
    };
    return s_steps;
}

}  // namespace pages
