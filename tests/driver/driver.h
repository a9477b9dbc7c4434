// What the driver's steps share: wizdriver.cpp defines it, for its own steps and for the
// pages' (page_steps.cpp).
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

using Words = std::vector<std::string>;  // a step's words: its name, then its arguments

// One step of a script: its name, its arguments as README.md shows them ("<path> [unit]";
// words in <> or bare are needed, those in [] may be left out) and what it does.
struct Step
{
    const char* name;
    const char* form;
    void (*run)(const Words& w);
};

extern PROCESS_INFORMATION g_pi;  // the program as started

[[noreturn]] void fail(const std::string& strWhy);
const std::string& arg(const Words& w, size_t i);
std::string expand(const std::string& s);
HKEY root_key(const std::string& s);

std::string describe_windows();
// Waits for cond with the one deadline; on it the script fails, with what was awaited and what
// was last seen (by default the program's windows).
void wait_until(const std::function<bool()>& cond, const std::string& strWhat,
                const std::function<std::string()>& lastSeen = describe_windows);

std::vector<HWND> top_level_dialogs();
HWND find_wizard();
HWND current_page(HWND hWizard);
// A control of the window the control steps address, by its id or its name in res/resource.h.
HWND control(int nID);
int control_id(const std::string& name);
HWND named_control(const std::string& name);
void step_start(const Words& w);
