/*
 * Keeps the program's version in one place, as a string literal.
 */
#include "app/version.h"

namespace reach::app {
const char* Version() { return "0.1.0"; }
}  // namespace reach::app
