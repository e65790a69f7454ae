#pragma once
// Debug log: normal and error lines. The game's lines are printed exactly as
// written; engine diagnostics carry the "[engine] " prefix so tests and tools
// can tell them apart.

#include <string>
#include <string_view>
#include <vector>

namespace reach {

enum class LogLevel { Info, Error };
enum class LogOrigin { Game, Engine };

struct LogLine {
  LogLevel level;
  LogOrigin origin;
  std::string text;  // without the engine prefix
};

// Receives every line as it is written. Sinks are not owned by the log.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

namespace Log {

// Game lines (Debug.Log / Debug.LogError of the game): printed verbatim.
void Info(std::string_view text);
void Error(std::string_view text);

// Engine diagnostics: printed with the prefix, to standard error.
void EngineInfo(std::string_view text);
void EngineError(std::string_view text);

inline constexpr std::string_view kEnginePrefix = "[engine] ";

// Game lines go to standard output, engine lines to standard error.
// Off keeps the console quiet while sinks still receive everything.
void SetConsoleEnabled(bool enabled);
bool ConsoleEnabled();

void AddSink(LogSink* sink);
void RemoveSink(LogSink* sink);

}  // namespace Log

// Records lines while alive; for tests. Mutes the console by default.
class CaptureLog : public LogSink {
 public:
  explicit CaptureLog(bool mute_console = true);
  ~CaptureLog() override;
  CaptureLog(const CaptureLog&) = delete;
  CaptureLog& operator=(const CaptureLog&) = delete;

  void Write(const LogLine& line) override;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Texts of the game's own lines, in order.
  std::vector<std::string> GameTexts() const;
  bool Contains(std::string_view text) const;  // any origin, exact text
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  bool restore_console_;
};

}  // namespace reach
