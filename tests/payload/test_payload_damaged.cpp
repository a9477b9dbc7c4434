// The extraction stage on a program whose resource for row 2 (Tarvmain.gid) has one byte
// changed: message 6, FALSE, the damaged copy left, rows 0 and 1 installed, rows 3 and 4 not.
// Argument: the folder that holds the five product files as built.
#include "payload_test.h"

using namespace testfs;
using namespace payload_test;

static const int DAMAGED_ROW = 2;

int main(int argc, char** argv)
{
    if (argc != 2) {
        printf("usage: payload_damaged <product files folder>\n");
        return 2;
    }
    sources() = argv[1];
    const PayloadEntry& damaged = g_payloadTable[DAMAGED_ROW];
    std::string damagedBytes = resource_bytes(nullptr, damaged.nResourceId);
    CHECK_NE(crc_of(damagedBytes), (WORD)damaged.dwCrc16);

    std::string dir = fresh_dir(check::scratch(), "damaged");
    Installed run = install_into(dir);
    CHECK(!run.bResult);
    CHECK_EQ(msgbox::shown().size(), 1u);
    if (!msgbox::shown().empty()) {
        CHECK_EQ(msgbox::shown()[0].id, (UINT)IDS_BAD_RESOURCES);
        CHECK_EQ(msgbox::shown()[0].flags, (UINT)MB_ICONHAND);
    }
    CHECK_EQ(run.records.size(), (size_t)DAMAGED_ROW);
    for (int nRow = 0; nRow < PAYLOAD_COUNT; ++nRow) {
        const PayloadEntry& e = g_payloadTable[nRow];
        CHECK_CASE(e.pszFileName);
        std::string installedPath = join(dir, e.pszFileName), installed;
        if (nRow < DAMAGED_ROW) {
            if (CHECK(read_file(installedPath, installed)))
                CHECK_EQ(installed, source_of(nRow));
            CHECK(nRow < (int)run.records.size() &&
                  run.records[nRow] == (LogRecord{LOG_FILE, 0, installedPath}));
        } else {
            CHECK(!exists(installedPath));
        }
        std::string copy;
        CHECK_EQ(read_file(join(dir, std::string(CompressedName(e.pszFileName))), copy), nRow == DAMAGED_ROW);
    }
    std::string copy;
    read_file(join(dir, std::string(CompressedName(damaged.pszFileName))), copy);
    CHECK_EQ(copy, damagedBytes);
    CHECK_EQ(list_dir(dir).size(), (size_t)DAMAGED_ROW + 1);
    return check_summary();
}
