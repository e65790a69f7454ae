#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace reach {
namespace {

struct LogState {
  std::vector<LogSink*> sinks;
  bool console = true;
};

// The line being written to the sinks, kept per thread, with room for a
// long line from the start.
LogLine RoomyLine() {
  LogLine line{LogLevel::Info, LogOrigin::Game, {}};
  line.text.reserve(256);
  return line;
}
thread_local LogLine t_line = RoomyLine();
thread_local bool t_writing = false;

LogState& State() {
  static LogState state;
  return state;
}

void Emit(LogLevel level, LogOrigin origin, std::string_view text) {
  LogState& s = State();
  if (s.console) {
    if (origin == LogOrigin::Game) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    } else {
      std::fwrite(Log::kEnginePrefix.data(), 1, Log::kEnginePrefix.size(), stderr);
      if (level == LogLevel::Error) std::fputs("error: ", stderr);
      std::fwrite(text.data(), 1, text.size(), stderr);
      std::fputc('\n', stderr);
    }
  }
  if (s.sinks.empty()) return;
  // One line kept for writing, so a line that fits it allocates nothing; a
  // sink that logs meanwhile gets a line of its own.
  LogLine nested{level, origin, {}};
  LogLine& line = t_writing ? nested : t_line;
  line.level = level;
  line.origin = origin;
  line.text.assign(text);
  const bool outer = !t_writing;
  t_writing = true;
  // A sink may remove itself while being written to.
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i]->Write(line);
  if (outer) t_writing = false;
}

}  // namespace

namespace Log {

void Info(std::string_view text) { Emit(LogLevel::Info, LogOrigin::Game, text); }
void Error(std::string_view text) { Emit(LogLevel::Error, LogOrigin::Game, text); }
void EngineInfo(std::string_view text) { Emit(LogLevel::Info, LogOrigin::Engine, text); }
void EngineError(std::string_view text) { Emit(LogLevel::Error, LogOrigin::Engine, text); }

void SetConsoleEnabled(bool enabled) { State().console = enabled; }
bool ConsoleEnabled() { return State().console; }

void AddSink(LogSink* sink) { State().sinks.push_back(sink); }

void RemoveSink(LogSink* sink) {
  auto& sinks = State().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace Log

CaptureLog::CaptureLog(bool mute_console) : restore_console_(Log::ConsoleEnabled()) {
  if (mute_console) Log::SetConsoleEnabled(false);
  Log::AddSink(this);
}

CaptureLog::~CaptureLog() {
  Log::RemoveSink(this);
  Log::SetConsoleEnabled(restore_console_);
}

void CaptureLog::Write(const LogLine& line) { lines_.push_back(line); }

std::vector<std::string> CaptureLog::GameTexts() const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.origin == LogOrigin::Game) out.push_back(l.text);
  return out;
}

bool CaptureLog::Contains(std::string_view text) const { return Count(text) > 0; }

int CaptureLog::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace reach
