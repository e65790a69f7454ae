#pragma once
// The `reach` command line: `run`, `lint` and `play` (docs/reach-command.md).
// Exit codes: 0 success, 1 bad content or a failed run, 2 bad command line.

#include <iosfwd>
#include <string>
#include <vector>

namespace reach::app {

// argv[0] is the program name. Everything the command prints goes to `out`
// and `err` (game log lines included), so tests can run it in-process.
int RunCommand(int argc, const char* const argv[], std::ostream& out, std::ostream& err);
// The same with the arguments after the program name.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace reach::app
