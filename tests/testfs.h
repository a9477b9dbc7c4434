// File-system helpers for the Windows-side tests: fixtures on disk and the uninstall log.
#pragma once
#include <windows.h>
#include <stdio.h>
#include "UninstallLogFormat.h"
#include <algorithm>
#include <string>
#include <vector>

namespace testfs {

inline std::string join(const std::string& dir, const std::string& name) { return dir + "\\" + name; }

// A path as the build passes it ("Z:/work/..."), in the form Windows writes it.
inline std::string windows_path(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

inline bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline bool is_dir(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool make_dir(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

// A file, or a folder and everything in it (read-only or hidden items included).
inline void remove_tree(const std::string& strPath)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((strPath + "\\*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string strChild = strPath + "\\" + name;
            SetFileAttributesA(strChild.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(strChild);
            else
                DeleteFileA(strChild.c_str());
        } while (FindNextFileA(hFind, &fd));
        FindClose(hFind);
    }
    RemoveDirectoryA(strPath.c_str());
    DeleteFileA(strPath.c_str());
}

inline bool write_file(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD cb = 0;
    BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &cb, nullptr);
    CloseHandle(h);
    return ok && cb == bytes.size();
}

inline bool read_file(const std::string& path, std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    char buf[65536];
    DWORD cb;
    while (ReadFile(h, buf, sizeof buf, &cb, nullptr) && cb)
        bytes.append(buf, cb);
    CloseHandle(h);
    return true;
}

// Names in a directory, "." and ".." left out, in the order the search gives them.
inline std::vector<std::string> list_dir(const std::string& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(join(dir, "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string n = fd.cFileName;
        if (n != "." && n != "..")
            names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// dir + "\" + a name of one repeated character, n characters in all.
inline std::string path_of_length(const std::string& dir, size_t n, char ch = 'x')
{
    return join(dir, std::string(n - dir.size() - 1, ch));
}

// The characters of a text in the ANSI code page.
inline int char_count(const std::string& ansi)
{
    return MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), (int)ansi.size(), nullptr, 0);
}

// `path` grown by levels below it to `cch` characters or `cb` bytes, whichever comes first, in
// code page 932: double-byte characters, every other one with the trail byte 0x5C, and a single
// byte one where only one byte is left. The levels stay below 85 characters: the host's file
// system holds at most 255 bytes of UTF-8 in a name, and Wine cuts a longer one.
inline std::string double_byte_path(std::string path, int cch, size_t cb = 3 * MAX_PATH)
{
    int cchName = 80;
    for (int c = char_count(path); c < cch && path.size() < cb; ++c, ++cchName) {
        if (cchName == 80) {
            // A new level, with room for one character at least.
            if (c + 2 > cch || path.size() + 2 > cb)
                break;
            path += "\\";
            ++c;
            cchName = 0;
        }
        path += path.size() + 2 <= cb ? (c % 2 ? "\x95\x5C" : "\x82\xA0") : "x";  // a kanji, a kana
    }
    return path;
}

// A fresh, empty folder below the run's scratch folder.
inline std::string fresh_dir(const char* scratch, const std::string& name)
{
    std::string dir = join(scratch, name);
    make_dir(dir);
    return dir;
}

struct LogRecord
{
    unsigned kind;
    unsigned root;
    std::string text;
    bool operator==(const LogRecord& o) const { return kind == o.kind && root == o.root && text == o.text; }
};

// The uninstall log's encoder and parser, both from UninstallLogFormat.h.

// A 32-bit field's bytes, little-endian, and the field at a place in bytes.
inline std::string le32(uint32_t v)
{
    return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)};
}

inline uint32_t le32(const std::string& b, size_t at)
{
    return (unsigned char)b[at] | (unsigned char)b[at + 1] << 8 | (unsigned char)b[at + 2] << 16 |
           (uint32_t)(unsigned char)b[at + 3] << 24;
}

// One record's bytes; any kind and root, so that tests can write records no installation would.
inline std::string record(unsigned kind, unsigned root, const std::string& text)
{
    return le32(kind) + le32(root) + le32((uint32_t)text.size()) + text;
}

inline std::string encode(const std::vector<LogRecord>& records)
{
    std::string bytes;
    for (const LogRecord& r : records)
        bytes += record(r.kind, r.root, r.text);
    return bytes;
}

// Parses a log file's bytes; false when they do not end exactly at a record's end.
inline bool parse_log(const std::string& bytes, std::vector<LogRecord>& records)
{
    records.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < LOG_TEXT_OFFSET)
            return false;
        uint32_t len = le32(bytes, at + LOG_LENGTH_OFFSET);
        if (bytes.size() - at - LOG_TEXT_OFFSET < len)
            return false;
        records.push_back({le32(bytes, at + LOG_KIND_OFFSET), le32(bytes, at + LOG_ROOT_OFFSET),
                           bytes.substr(at + LOG_TEXT_OFFSET, len)});
        at += LOG_TEXT_OFFSET + len;
    }
    return true;
}

inline std::string describe(const std::vector<LogRecord>& records)
{
    std::string s;
    for (const LogRecord& r : records) {
        char head[32];
        snprintf(head, sizeof head, "  %u %08X ", r.kind, r.root);
        s += head + r.text + "\n";
    }
    return s;
}

// How a failed check shows records (found by argument-dependent lookup).
inline std::string show(const std::vector<LogRecord>& records) { return "\n" + describe(records); }
inline std::string show(const LogRecord& record) { return describe({record}); }

}  // namespace testfs
