// szdd <in> <out>: compresses one file to SZDD method A with the smallest output the format
// allows. The output is a pure function of the input bytes.
#include "FileBytes.h"
#include "SzddCodec.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: szdd <in> <out>\n");
        return 2;
    }
    std::vector<uint8_t> data;
    if (!ReadFileBytes(argv[1], data)) {
        std::fprintf(stderr, "szdd: cannot read %s\n", argv[1]);
        return 1;
    }
    if (data.size() > UINT32_MAX) {
        std::fprintf(stderr, "szdd: %s is too large for the format\n", argv[1]);
        return 1;
    }
    if (!WriteFileBytes(argv[2], szdd::Compress(data))) {
        std::fprintf(stderr, "szdd: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
