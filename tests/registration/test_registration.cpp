// RegisterProduct against Wine's registry: keys, values, their sizes and the log records, an
// earlier installation's keys, and every failure row (made through the registry call seam).
#include "check.h"
#include "logged.h"
#include "testfs.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "UninstallLogFormat.h"
#include "RegistryHooks.h"

using namespace testfs;

// Drives RegisterProduct through the two function pointers it calls the registry by, and compares
// its result, its log records and what the registry then holds. register_product puts counting
// wrappers behind those pointers and resets their state for each run; the helpers that prepare and
// read keys call the API directly, so they never disturb the counts. The keys are real ones under
// HKEY_LOCAL_MACHINE, so each test begins by deleting what the one before left.
static const char INSTALL_DIR[] = "C:\\Program Files\\Tarvello";

// The results are ignored because a key that is not there is as good as a deleted one. A key's
// values go with it.
static void delete_keys()
{
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY_KEY);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, APP_PATHS_ENTRY_KEY);
}

static bool key_exists(const char* key)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// Gives 0xFFFFFFFF when the key cannot be opened, which keeps a missing key apart from one without
// values (0).
static DWORD value_count(const char* key)
{
    HKEY h;
    DWORD n = 0xFFFFFFFF;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) == ERROR_SUCCESS) {
        RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &n, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(h);
    }
    return n;
}

struct Value
{
    // Stays false for a missing key as well as for a missing value.
    bool found = false;
    DWORD type = 0;
    std::string bytes;  // as stored, the NUL included
};

// A null name reads the key's default value. A value above 1024 bytes does not fit the buffer and
// counts as not found.
static Value read_value(const char* key, const char* name)
{
    Value v;
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return v;
    char buf[1024];
    DWORD cb = sizeof buf;
    if (RegQueryValueExA(h, name, nullptr, &v.type, (BYTE*)buf, &cb) == ERROR_SUCCESS) {
        v.found = true;
        // Takes the length from cb, which the query has set to the stored size; assigning buf
        // alone would stop at the NUL and hide whether it was stored.
        v.bytes.assign(buf, cb);
    }
    RegCloseKey(h);
    return v;
}

// Opens the key if it exists and keeps its other values, so repeated calls build up a key with
// several values.
static void set_value(const char* key, const char* name, const char* data)
{
    HKEY h;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
    RegSetValueExA(h, name, 0, REG_SZ, (const BYTE*)data, (DWORD)strlen(data) + 1);
    RegCloseKey(h);
}

// The expected bytes of a stored string: c_str() can be read one past size(), so "kept" gives 5
// bytes, the last one NUL.
static std::string sz(const std::string& s) { return std::string(s.c_str(), s.size() + 1); }

// The seam: counts the calls, remembers the sizes passed, and fails the chosen one.
static int s_nCreates, s_nSets, s_nFailCreate, s_nFailSet;
static std::vector<DWORD> s_setSizes;
static std::vector<REGSAM> s_createAccess;

// The count is raised before it is compared, so the first call is number 1 and a chosen number of
// 0 fails none. A refused call never reaches the registry and so leaves no key, but its access
// mask is recorded all the same.
static LONG WINAPI create_key(HKEY root, LPCSTR key, DWORD reserved, LPSTR cls, DWORD options,
                              REGSAM sam, LPSECURITY_ATTRIBUTES sa, PHKEY out, LPDWORD disp)
{
    s_createAccess.push_back(sam);
    if (++s_nCreates == s_nFailCreate)
        return ERROR_ACCESS_DENIED;
    return RegCreateKeyExA(root, key, reserved, cls, options, sam, sa, out, disp);
}

static LONG WINAPI set_value_seam(HKEY h, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                  DWORD cb)
{
    s_setSizes.push_back(cb);
    if (++s_nSets == s_nFailSet)
        return ERROR_ACCESS_DENIED;
    return RegSetValueExA(h, name, reserved, type, data, cb);
}

// One RegisterProduct run with its own log; failCreate/failSet name the call (1-based) to fail.
static BOOL register_product(std::vector<LogRecord>& records, int failCreate = 0, int failSet = 0)
{
    // The numbers to fail are counted within one run, so the counts must start at 0 each time.
    s_nCreates = s_nSets = 0;
    s_nFailCreate = failCreate;
    s_nFailSet = failSet;
    s_setSizes.clear();
    s_createAccess.clear();
    g_pfnRegCreateKeyExA = create_key;
    g_pfnRegSetValueExA = set_value_seam;
    g_strInstallDir = INSTALL_DIR;

    BOOL bResult = FALSE;
    records = logged([&] { bResult = theApp.RegisterProduct(); });
    return bResult;
}

// A record names the key alone; there is none for the values in it.
static const LogRecord UNINSTALL_RECORD = {LOG_REGKEY, LOG_ROOT_HKLM, UNINSTALL_ENTRY_KEY};
static const LogRecord APP_PATHS_RECORD = {LOG_REGKEY, LOG_ROOT_HKLM, APP_PATHS_ENTRY_KEY};

// Takes the caller's place in the source so that a failure is reported at the test that asked, not
// in here.
static void check_written_values_at(check::Site at)
{
    // The folder has 25 characters. "\UnInst.exe" adds 11 and the quotes 2, "\Tarvmain.exe" adds
    // 13: both come to 38, hence the two sizes of 39 with the NUL that the fresh registration
    // expects.
    const std::string uninstall = "\"C:\\Program Files\\Tarvello\\UnInst.exe\"";
    const std::string target = "C:\\Program Files\\Tarvello\\Tarvmain.exe";
    struct { const char* key; const char* name; std::string data; } expected[] = {
        {UNINSTALL_ENTRY_KEY, "DisplayName", "Tarvello"},
        {UNINSTALL_ENTRY_KEY, "UninstallString", uninstall},
        {APP_PATHS_ENTRY_KEY, nullptr, target},
    };
    for (auto& e : expected) {
        CHECK_CASE(e.name ? e.name : "App Paths default value");
        Value v = read_value(e.key, e.name);
        CHECK_AT(v.found, at);
        CHECK_EQ_AT(v.type, (DWORD)REG_SZ, at);
        CHECK_EQ_AT(v.bytes, sz(e.data), at);
    }
}
#define check_written_values() check_written_values_at(HERE)

static void test_fresh_registration()
{
    delete_keys();
    std::vector<LogRecord> records;
    CHECK(register_product(records));
    check_written_values();
    // Wine stores the NUL whatever size it is given, so the sizes passed are checked as well:
    // length + 1 each, the quotes of UninstallString counted.
    CHECK_EQ(s_setSizes, (std::vector<DWORD>{9, 39, 39}));
    // One entry for each key created, and no access beyond writing asked for.
    CHECK_EQ(s_createAccess, (std::vector<REGSAM>{KEY_WRITE, KEY_WRITE}));
    CHECK_EQ(records, (std::vector<LogRecord>{UNINSTALL_RECORD, APP_PATHS_RECORD}));
    // Nothing else appears in the keys.
    CHECK_EQ(value_count(UNINSTALL_ENTRY_KEY), 2u);
    CHECK_EQ(value_count(APP_PATHS_ENTRY_KEY), 1u);
}

// The product's own values must be replaced, while "Publisher" and "Path", which it does not
// write, must survive.
static void test_keys_of_an_earlier_installation()
{
    delete_keys();
    set_value(UNINSTALL_ENTRY_KEY, "DisplayName", "Old name");
    set_value(UNINSTALL_ENTRY_KEY, "UninstallString", "C:\\Old\\UnInst.exe");
    set_value(UNINSTALL_ENTRY_KEY, "Publisher", "kept");
    set_value(APP_PATHS_ENTRY_KEY, nullptr, "C:\\Old\\Tarvmain.exe");
    set_value(APP_PATHS_ENTRY_KEY, "Path", "C:\\Old");

    std::vector<LogRecord> records;
    CHECK(register_product(records));
    check_written_values();
    // Both keys are logged although neither was new.
    CHECK_EQ(records, (std::vector<LogRecord>{UNINSTALL_RECORD, APP_PATHS_RECORD}));
    CHECK_EQ(read_value(UNINSTALL_ENTRY_KEY, "Publisher").bytes, sz("kept"));
    CHECK_EQ(read_value(APP_PATHS_ENTRY_KEY, "Path").bytes, sz("C:\\Old"));
}

// Calls are numbered across both keys: creates are 1 Uninstall and 2 App Paths; sets are 1
// DisplayName, 2 UninstallString and 3 the default value. Failing set 3 thus leaves two values in
// the first key and an empty second key. A failure ends the run without undoing earlier steps, and
// a key that was made is logged even if a value in it then fails.
static void test_failures()
{
    struct {
        const char* name;
        int failCreate, failSet;
        bool uninstallKey;
        DWORD uninstallValues;
        bool appPathsKey;
        std::vector<LogRecord> logged;
    } cases[] = {
        {"Uninstall key cannot be created", 1, 0, false, 0, false, {}},
        {"DisplayName cannot be set", 0, 1, true, 0, false, {UNINSTALL_RECORD}},
        {"UninstallString cannot be set", 0, 2, true, 1, false, {UNINSTALL_RECORD}},
        {"App Paths key cannot be created", 2, 0, true, 2, false, {UNINSTALL_RECORD}},
        {"default value cannot be set", 0, 3, true, 2, true, {UNINSTALL_RECORD, APP_PATHS_RECORD}},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        // Without this, keys made by the previous row would pass for this row's.
        delete_keys();
        std::vector<LogRecord> records;
        CHECK(!register_product(records, c.failCreate, c.failSet));
        CHECK_EQ(key_exists(UNINSTALL_ENTRY_KEY), c.uninstallKey);
        // Asked only where the key is expected, since a missing key has no count to compare.
        if (c.uninstallKey)
            CHECK_EQ(value_count(UNINSTALL_ENTRY_KEY), c.uninstallValues);
        if (c.uninstallValues >= 1)
            CHECK_EQ(read_value(UNINSTALL_ENTRY_KEY, "DisplayName").bytes, sz("Tarvello"));
        CHECK_EQ(key_exists(APP_PATHS_ENTRY_KEY), c.appPathsKey);
        if (c.appPathsKey)
            CHECK_EQ(value_count(APP_PATHS_ENTRY_KEY), 0u);
        CHECK_EQ(records, c.logged);
    }
}

int main()
{
    test_fresh_registration();
    test_keys_of_an_earlier_installation();
    test_failures();
    // The last failure row leaves both keys behind.
    delete_keys();
    return check_summary();
}
