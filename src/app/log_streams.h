#pragma once
// Routes the log to a pair of streams while alive: game lines verbatim to
// `out`, engine lines (with the engine prefix) to `err`, the same text the
// console would print. The console is muted meanwhile and restored after.

#include <iosfwd>

#include "engine/core/log.h"

namespace reach::app {

class LogToStreams : public LogSink {
 public:
  LogToStreams(std::ostream& out, std::ostream& err);
  ~LogToStreams() override;
  LogToStreams(const LogToStreams&) = delete;
  LogToStreams& operator=(const LogToStreams&) = delete;

  void Write(const LogLine& line) override;
  // While false, lines are dropped (the world's teardown after a run).
  void SetEnabled(bool enabled) { enabled_ = enabled; }

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool enabled_ = true;
  bool restore_console_;
};

}  // namespace reach::app
