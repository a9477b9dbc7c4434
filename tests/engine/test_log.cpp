// The uninstall log, byte for byte, in its folder once placed there; a log that has no place;
// and an earlier log in that folder, carried forward only when the uninstaller's rules accept
// it, with the file whole and naming every item made after every write, records cut back
// included.
#include "check.h"
#include "testfs.h"
#include "imports.h"
#include "UninstallLog.h"
#include "UninstallLogFormat.h"
#include <functional>

using namespace testfs;

static std::string S;

// What the open log file holds, read through the log's own handle, which the watch below sees:
// nobody else may open it.
static std::string log_file_bytes(HANDLE hFile)
{
    std::string bytes;
    char buf[4096];
    OVERLAPPED at = {};
    DWORD cb;
    while (ReadFile(hFile, buf, sizeof buf, &cb, &at) && cb) {
        bytes.append(buf, cb);
        at.Offset += cb;
    }
    return bytes;
}

static std::string bytes_of(const CUninstallLog& log)
{
    CString bytes = log.GetBytes();
    return std::string(bytes, bytes.GetLength());
}

// While watching, the file as it is after each write or cut of the log's, in order, and the
// handle it went through.
static bool g_bWatching;
static std::vector<std::string> g_seen;
static HANDLE g_hSeen;
static decltype(&WriteFile) g_pfnWriteFile;
static decltype(&SetEndOfFile) g_pfnSetEndOfFile;

static void note_file(HANDLE hFile)
{
    if (!g_bWatching)
        return;
    g_hSeen = hFile;
    g_seen.push_back(log_file_bytes(hFile));
}

static BOOL WINAPI watched_WriteFile(HANDLE hFile, LPCVOID pv, DWORD cb, LPDWORD pcb, LPOVERLAPPED pAt)
{
    BOOL bWritten = g_pfnWriteFile(hFile, pv, cb, pcb, pAt);
    note_file(hFile);
    return bWritten;
}

static BOOL WINAPI watched_SetEndOfFile(HANDLE hFile)
{
    BOOL bSet = g_pfnSetEndOfFile(hFile);
    note_file(hFile);
    return bSet;
}

static void watch_writes()
{
    g_pfnWriteFile = imports::patch("kernel32.dll", "WriteFile", watched_WriteFile);
    g_pfnSetEndOfFile = imports::patch("kernel32.dll", "SetEndOfFile", watched_SetEndOfFile);
    CHECK(g_pfnWriteFile && g_pfnSetEndOfFile);
}

// r's item is named in the log's bytes: the same kind, root and text without regard to case.
static bool names(const std::string& bytes, const LogRecord& r)
{
    std::vector<LogRecord> log;
    if (!parse_log(bytes, log))
        return false;
    for (const LogRecord& l : log) {
        if (l.kind == r.kind && l.root == r.root && lstrcmpiA(l.text.c_str(), r.text.c_str()) == 0)
            return true;
    }
    return false;
}

static void test_records_byte_for_byte()
{
    const std::string D = join(fresh_dir(S.c_str(), "Bytes"), "Tarvello");
    const std::string log = join(D, PRODUCT_LOG_FILE);
    CUninstallLog uninstallLog;
    uninstallLog.Open(D.c_str());
    // Before its folder exists the log is kept in memory, and then placed there whole.
    uninstallLog.Write(LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\K");
    uninstallLog.Write(LOG_DIRECTORY, LOG_ROOT_NONE, D.c_str());
    CHECK(!uninstallLog.IsPlaced());
    CHECK(make_dir(D));
    g_bWatching = true;
    CHECK(uninstallLog.Place());
    g_bWatching = false;
    CHECK(uninstallLog.IsPlaced());

    // No child process inherits the log.
    DWORD dwFlags = HANDLE_FLAG_INHERIT;
    CHECK(GetHandleInformation(g_hSeen, &dwFlags));
    CHECK_EQ(dwFlags & HANDLE_FLAG_INHERIT, 0u);

    // Nobody else may open the log while it is being written.
    HANDLE hOther = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    DWORD dwError = GetLastError();
    CHECK_EQ(hOther, INVALID_HANDLE_VALUE);
    CHECK_EQ(dwError, (DWORD)ERROR_SHARING_VIOLATION);
    if (hOther != INVALID_HANDLE_VALUE)
        CloseHandle(hOther);

    uninstallLog.Write(LOG_FILE, LOG_ROOT_NONE, "C:\\a.txt");
    // An item that could not be made leaves no trace in the log.
    uninstallLog.Write(LOG_SHORTCUT, LOG_ROOT_NONE, "C:\\not saved.lnk");
    uninstallLog.CutBack();
    uninstallLog.Write(LOG_DIRECTORY, LOG_ROOT_NONE, "");
    uninstallLog.Close();
    CHECK(!uninstallLog.IsPlaced());

    static const unsigned char head[] = {
        3, 0, 0, 0, 0x02, 0x00, 0x00, 0x80, 10, 0, 0, 0, 'S', 'O', 'F', 'T', 'W', 'A', 'R', 'E', '\\', 'K',
        1, 0, 0, 0, 0, 0, 0, 0,
    };
    static const unsigned char tail[] = {
        2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 'C', ':', '\\', 'a', '.', 't', 'x', 't',
        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    std::string expected = std::string((const char*)head, sizeof head) + le32((uint32_t)D.size()) + D +
                           std::string((const char*)tail, sizeof tail);
    std::string bytes;
    CHECK(read_file(log, bytes));
    CHECK_EQ(bytes.size(), (12u + 10) + (12u + D.size()) + (12u + 8) + 12u);
    CHECK_EQ(bytes, expected);
    CHECK_EQ(bytes, bytes_of(uninstallLog));
    CHECK_EQ(list_dir(D), std::vector<std::string>{PRODUCT_LOG_FILE});
}

// Records are kept in memory, never in the temporary folder, and dropped from the disk quietly
// when the log has no place.
static void test_log_without_place()
{
    const std::string dir = fresh_dir(S.c_str(), "NoPlace");
    const std::string taken = fresh_dir(dir.c_str(), "Taken");
    make_dir(join(taken, PRODUCT_LOG_FILE));
    const std::string usual = fresh_dir(dir.c_str(), "Usual");
    const std::string temp = fresh_dir(dir.c_str(), "Temp");
    struct { const char* name; std::string folder; std::string tempDir; bool placed; } cases[] = {
        {"temporary folder path longer than MAX_PATH", usual, join(dir, std::string(300, 't')), true},
        {"temporary folder that does not exist", usual, join(dir, "missing"), true},
        {"a usable temporary folder stays empty", usual, temp, true},
        {"folder that does not exist", join(dir, "Missing"), temp, false},
        {"log name taken by a directory", taken, temp, false},
        {"no folder: memory only", "", temp, false},
    };
    char szSaved[MAX_PATH];
    GetEnvironmentVariableA("TMP", szSaved, MAX_PATH);
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        DeleteFileA(join(usual, PRODUCT_LOG_FILE).c_str());
        SetEnvironmentVariableA("TMP", c.tempDir.c_str());
        SetEnvironmentVariableA("TEMP", c.tempDir.c_str());
        CUninstallLog uninstallLog;
        uninstallLog.Open(c.folder.c_str());
        CHECK_EQ(uninstallLog.Place(), (BOOL)c.placed);
        // Placed once: a second call answers as the first did.
        CHECK_EQ(uninstallLog.Place(), (BOOL)c.placed);
        CHECK_EQ(uninstallLog.IsPlaced(), (BOOL)c.placed);
        uninstallLog.Write(LOG_FILE, LOG_ROOT_NONE, "C:\\kept");
        uninstallLog.Close();
        std::vector<LogRecord> kept;
        CHECK(parse_log(bytes_of(uninstallLog), kept));
        CHECK_EQ(kept, (std::vector<LogRecord>{{LOG_FILE, LOG_ROOT_NONE, "C:\\kept"}}));
        std::string bytes;
        CHECK_EQ(read_file(join(c.folder, PRODUCT_LOG_FILE), bytes), c.placed);
        if (c.placed)
            CHECK_EQ(bytes, encode(kept));
        CHECK(list_dir(temp).empty());
        CHECK(!exists(join(dir, "Missing")));
        CHECK_EQ(list_dir(taken), std::vector<std::string>{PRODUCT_LOG_FILE});
    }
    SetEnvironmentVariableA("TMP", szSaved);
    SetEnvironmentVariableA("TEMP", szSaved);
}

// An earlier log in the folder, then this run's records, some of whose items cannot be made:
// after each write the file is whole and names every record kept so far, every earlier one
// carried, and the record just written; at the end it holds this run's records that were kept,
// then the earlier ones not logged again, once each.
static void test_earlier_log()
{
    const std::string base = fresh_dir(S.c_str(), "Earlier");
    int nRow = 0;
    auto records_of = [](const std::string& D) {
        return std::vector<LogRecord>{
            {LOG_DIRECTORY, LOG_ROOT_NONE, D},                       // 0
            {LOG_FILE, LOG_ROOT_NONE, join(D, "Tarvmain.exe")},      // 1
            {LOG_FILE, LOG_ROOT_NONE, join(D, "Readme.txt")},        // 2
            {LOG_REGKEY, LOG_ROOT_HKLM, UNINSTALL_ENTRY_KEY},        // 3
            {LOG_REGKEY, LOG_ROOT_HKLM, APP_PATHS_ENTRY_KEY},        // 4
            {LOG_FILE, LOG_ROOT_NONE, join(D, "UnInst.exe")},        // 5
        };
    };
    auto pick = [](const std::vector<LogRecord>& all, std::initializer_list<int> numbers) {
        std::vector<LogRecord> picked;
        for (int n : numbers)
            picked.push_back(all[n]);
        return picked;
    };
    struct Row
    {
        const char* name;
        std::function<std::string(const std::vector<LogRecord>&)> earlier;  // the file's bytes
        std::initializer_list<int> run;       // this run's records
        std::initializer_list<int> expected;  // the file at the end
        std::initializer_list<int> failed = {};  // of run, those whose item cannot be made
    };
    const Row rows[] = {
        {"accepted: repeated records move up, the rest follow",
         [&](const std::vector<LogRecord>& r) { return encode(pick(r, {0, 1, 2, 3})); }, {1, 3, 4}, {1, 3, 4, 0, 2}},
        {"accepted, every record logged again",
         [&](const std::vector<LogRecord>& r) { return encode(pick(r, {1, 3})); }, {3, 1}, {3, 1}},
        {"accepted, a record twice: carried once",
         [&](const std::vector<LogRecord>& r) { return encode(pick(r, {0, 2, 0, 2})); }, {5}, {5, 0, 2}},
        {"accepted, a path in another case is the same item",
         [&](const std::vector<LogRecord>& r) {
             std::vector<LogRecord> e = pick(r, {0, 1});
             CharUpperBuffA(&e[1].text[0], (DWORD)e[1].text.size());
             return encode(e);
         },
         {1}, {1, 0}},
        {"accepted, keys carried behind a new file keep their root",
         [&](const std::vector<LogRecord>& r) { return encode(pick(r, {0, 3, 4})); }, {1}, {1, 0, 3, 4}},
        {"items not made are cut back: a new one goes, a carried one stays",
         [&](const std::vector<LogRecord>& r) { return encode(pick(r, {0, 2})); }, {1, 5, 2, 3}, {1, 3, 0, 2}, {5, 2}},
        {"empty earlier log", [&](const std::vector<LogRecord>&) { return std::string(); }, {1, 2}, {1, 2}},
        {"damaged: cut inside its last record",
         [&](const std::vector<LogRecord>& r) { std::string b = encode(pick(r, {0, 2})); return b.substr(0, b.size() - 3); },
         {1}, {1}},
        {"hostile: a file outside the product's folder",
         [&](const std::vector<LogRecord>& r) {
             return encode(pick(r, {0, 2})) + record(LOG_FILE, LOG_ROOT_NONE, join(S, "Readme.txt"));
         },
         {1}, {1}},
        {"hostile: a key that is not the product's",
         [&](const std::vector<LogRecord>& r) {
             return encode(pick(r, {0})) + record(LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\Microsoft");
         },
         {1, 2}, {1, 2}},
    };
    for (const Row& row : rows) {
        CHECK_CASE(row.name);
        const std::string D = fresh_dir(base.c_str(), "D" + std::to_string(++nRow));
        const std::vector<LogRecord> all = records_of(D);
        write_file(join(D, PRODUCT_LOG_FILE), row.earlier(all));
        // What the log must name from the start: the earlier records that it carries.
        std::vector<LogRecord> must;
        for (const LogRecord& r : pick(all, row.expected)) {
            if (names(row.earlier(all), r))
                must.push_back(r);
        }
        CUninstallLog uninstallLog;
        uninstallLog.Open(D.c_str());
        g_seen.clear();
        g_bWatching = true;
        CHECK(uninstallLog.Place());
        for (int n : row.run) {
            size_t nSeen = g_seen.size();
            uninstallLog.Write((LogRecordKind)all[n].kind, all[n].root, all[n].text.c_str());
            CHECK(!g_seen.empty() && names(g_seen.back(), all[n]));
            bool bFailed = std::find(row.failed.begin(), row.failed.end(), n) != row.failed.end();
            if (bFailed)
                uninstallLog.CutBack();
            // Whole at every write, naming what was made before and what is carried.
            for (size_t i = nSeen; i < g_seen.size(); ++i) {
                std::vector<LogRecord> at;
                CHECK(parse_log(g_seen[i], at));
                for (const LogRecord& r : must)
                    CHECK(names(g_seen[i], r));
            }
            if (!bFailed)
                must.push_back(all[n]);
        }
        uninstallLog.Close();
        g_bWatching = false;
        std::string bytes;
        std::vector<LogRecord> got;
        CHECK(read_file(join(D, PRODUCT_LOG_FILE), bytes));
        CHECK(parse_log(bytes, got));
        CHECK_EQ(got, pick(all, row.expected));
        CHECK_EQ(bytes, bytes_of(uninstallLog));
    }
}

int main()
{
    S = check::scratch();
    watch_writes();
    test_records_byte_for_byte();
    test_log_without_place();
    test_earlier_log();
    return check_summary();
}
