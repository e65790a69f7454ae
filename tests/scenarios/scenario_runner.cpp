// Runs one scenario file through the reach binary and checks its output:
//
//   scenario_runner --reach build/bin/reach tests/scenarios/NAME.scenario
//
// Each run gets a fresh data directory (and, for an inline scene, a copy of
// the content directory), removed afterwards. Exit 0 when every check holds.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "scenario_check.h"

// POSIX leaves this declaration to the program. Spawn passes it on, so the child gets the runner's
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using reach::scenario::RunOutput;
using reach::scenario::Scenario;

// Runs the program, collecting both streams; false when it can't start.
bool Spawn(const std::string& program, const std::vector<std::string>& args, RunOutput& result) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  // The child keeps only the copies on its standard output and error. File actions run in the
  // order they were added, so these closes must follow the dup2 calls.
  for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
    posix_spawn_file_actions_addclose(&actions, fd);

  // The pointers refer to the strings in program and args, which outlive the call. The list starts
  // with the program's name and must end with a null.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, read never reports end of file, and the loop below would
  // not finish after the child exits.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // posix_spawn returns the error number itself instead of setting errno.
  if (rc != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    std::cerr << "can't start " << program << ": " << std::strerror(rc) << "\n";
    return false;
  }

  // Both pipes at once, so a child filling one can't stall on the other.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  char buffer[4096];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive without POLLIN, and read must still be called then to drain what is
      // left or to see the end of file.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll ignores a negative descriptor, so the other stream can go on alone.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  // A signal can interrupt the wait, so it is retried until the child's status is collected.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal gets 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

fs::path MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "reach-scenario-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::cerr << "can't make a temporary directory\n";
    std::exit(1);
  }
  return pattern;
}

// Replaces an existing file and creates directories that are absent, so an inline scene works even
// if the content has no scenes directory.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that can't be opened reads as empty text, so an edit naming a wrong path ends in the "has
// no" message.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Status 2 sets a bad command line apart from a failed scenario, which gives 1.
int Usage() {
  std::cerr << "usage: scenario_runner --reach PATH/TO/reach [--keep] FILE.scenario\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string reach, file;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A --reach with nothing after it fails this test and the ones below, and so ends in the usage
    // message.
    if (a == "--reach" && i + 1 < argc) {
      reach = argv[++i];
    } else if (a == "--keep") {
      keep = true;
    } else if (file.empty() && !a.starts_with("--")) {
      file = a;
    } else {
      return Usage();
    }
  }
  if (reach.empty() || file.empty()) return Usage();

  std::string error;
  const std::optional<Scenario> s = reach::scenario::LoadScenario(file, error);
  if (!s) {
    std::cerr << error << "\n";
    return 1;
  }

  const fs::path tmp = MakeTempDir();
  fs::path content = s->content;
  // Changes go only to the copy. With nothing to change, the run reads the scenario's own content
  // directory.
  if (s->scene_yaml || !s->edits.empty()) {
    // The inline scene replaces scenes/NAME.yaml in a copy of the content.
    content = tmp / "content";
    std::error_code ec;
    fs::copy(s->content, content, fs::copy_options::recursive, ec);
    if (ec) {
      std::cerr << file << ": can't copy content " << s->content << ": " << ec.message() << "\n";
      return 1;
    }
    // Written before the edits, so an edit can also change the inline scene.
    if (s->scene_yaml) WriteFile(content / "scenes" / (s->scene + ".yaml"), *s->scene_yaml);
    for (const reach::scenario::ContentEdit& e : s->edits) {
      // An edit that finds nothing would run the unbroken content.
      std::string text = ReadFile(content / e.file);
      const size_t at = text.find(e.replace);
      if (e.replace.empty() || at == std::string::npos) {
        std::cerr << file << ": edit: " << e.file << " has no \"" << e.replace << "\"\n";
        return 1;
      }
      // Replaces only the first occurrence. Each edit reads the file again, so a later one sees
      // the result of those before it.
      text.replace(at, e.replace.size(), e.with);
      WriteFile(content / e.file, text);
    }
  }
  // Parse refuses a scenario with both kinds of input, so the inline script never hides a file.
  std::optional<fs::path> input = s->input_file;
  if (s->input) {
    input = tmp / (fs::path(file).stem().string() + ".input");
    WriteFile(*input, *s->input);
  }

  const std::vector<std::string> args =
      reach::scenario::RunArguments(*s, content, tmp / "data", input);
  RunOutput run;
  const bool started = Spawn(reach, args, run);
  // Check is skipped when nothing ran, since the empty result with exit code 0 would satisfy a
  // scenario that expects no output.
  const std::vector<std::string> failures =
      started ? reach::scenario::Check(*s, run) : std::vector<std::string>{"reach didn't start"};

  std::cout << "scenario " << file;
  if (!s->description.empty()) std::cout << ": " << s->description;
  std::cout << "\n$ " << reach;
  for (const std::string& a : args) std::cout << " " << a;
  std::cout << "\n";
  if (failures.empty()) {
    std::cout << "ok: " << reach::scenario::GameLines(run.out).size() << " game lines\n";
  } else {
    for (const std::string& f : failures) std::cout << "FAILED: " << f << "\n";
    std::cout << "--- standard output (exit " << run.exit_code << ")\n"
              << run.out << "--- standard error\n"
              << run.err << "---\n";
  }
  if (keep) {
    std::cout << "kept " << tmp.string() << "\n";
  } else {
    // With an error code, a failed removal doesn't throw and can't change the scenario's result.
    std::error_code ec;
    fs::remove_all(tmp, ec);
  }
  return failures.empty() ? 0 : 1;
}
