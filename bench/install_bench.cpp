// Installing the five payload files (write each resource, check its CRC, expand it with LZ32,
// log it, delete the compressed copy) against a plain copy of the same expanded files, in the
// same run, each into a fresh folder, interleaved so that both see the same machine.
// Argument: the folder that holds the five product files as built.
#include <windows.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>

#include "SetupApp.h"
#include "SetupChoices.h"
#include "Product.h"

static const int RUNS = 30;

static double seconds_since(const LARGE_INTEGER& start)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

static std::string fresh_dir(const std::string& base, const char* kind, int nRun)
{
    std::string dir = base + "\\" + kind + std::to_string(nRun);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

static bool time_install(const std::string& dir, double& seconds)
{
    g_strInstallDir = dir.c_str();
    theApp.OpenUninstallLog("");
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    BOOL bInstalled = theApp.InstallPayloadFiles();
    seconds = seconds_since(start);
    theApp.CloseUninstallLog();
    return bInstalled;
}

static bool time_copy(const std::string& sources, const std::string& dir, double& seconds)
{
    bool bCopied = true;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    for (const PayloadEntry& e : g_payloadTable) {
        std::string name = std::string("\\") + e.pszFileName;
        bCopied &= CopyFileA((sources + name).c_str(), (dir + name).c_str(), FALSE) != 0;
    }
    seconds = seconds_since(start);
    return bCopied;
}

int main(int argc, char** argv)
{
    char szScratch[MAX_PATH];
    if (argc != 2 || !GetEnvironmentVariableA("TEST_SCRATCH", szScratch, MAX_PATH)) {
        printf("usage: bench_install <product files folder>, run by bench/install.sh\n");
        return 2;
    }
    std::vector<double> installs, copies;
    double seconds;
    if (!time_install(fresh_dir(szScratch, "warm", 0), seconds)) {   // loads LZ32 once
        printf("the installation failed\n");
        return 1;
    }
    for (int nRun = 0; nRun < RUNS; ++nRun) {
        if (!time_install(fresh_dir(szScratch, "install", nRun), seconds))
            return 1;
        installs.push_back(seconds);
        if (!time_copy(argv[1], fresh_dir(szScratch, "copy", nRun), seconds))
            return 1;
        copies.push_back(seconds);
    }
    double install = median(installs), copy = median(copies);
    printf("Installing the five files (%d runs, median): %.2f ms\n", RUNS, install * 1000);
    printf("Plain copy of the same expanded files (median): %.2f ms\n", copy * 1000);
    printf("Ratio installation / plain copy: %.2f\n", install / copy);
    return 0;
}
