#pragma once

namespace reach::app {
// Version string printed by `reach --version`.
const char* Version();
}  // namespace reach::app
