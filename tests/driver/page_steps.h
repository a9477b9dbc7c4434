// Steps for the destination, browser, program folder and shortcut-key pages: fixtures undone
// when the driver ends, the browser's tree, lists and check boxes, the uninstall log and the
// shortcuts, timing for the benchmarks, the demonstration's screenshots. They are listed, with
// the driver's own, in README.md.
#pragma once
#include "driver.h"
#include <vector>

namespace pages {
// The pages' steps, for the driver's table.
const std::vector<Step>& steps();
}
