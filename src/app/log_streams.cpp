#include "app/log_streams.h"

#include <ostream>

namespace reach::app {

LogToStreams::LogToStreams(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), restore_console_(Log::ConsoleEnabled()) {
  Log::SetConsoleEnabled(false);
  Log::AddSink(this);
}

LogToStreams::~LogToStreams() {
  Log::RemoveSink(this);
  Log::SetConsoleEnabled(restore_console_);
}

void LogToStreams::Write(const LogLine& line) {
  if (!enabled_) return;
  if (line.origin == LogOrigin::Game) {
    // Flushed per line, so a watcher sees each line as the game writes it.
    out_ << line.text << '\n' << std::flush;
    return;
  }
  err_ << Log::kEnginePrefix << (line.level == LogLevel::Error ? "error: " : "") << line.text
       << '\n';
}

}  // namespace reach::app
