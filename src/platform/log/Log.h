#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace platform::log {

enum class Level { Debug, Info, Warning, Error };

// Lines keep the caller's own prefix ("!aws - ", "Staus - ", ...) as part of their text: the prefix is
// part of what the game logs, not decoration added here. The file and the terminal are written on a
// thread of their own, so a caller never waits for them (a line reaches the file a moment later, and
// what is still queued at exit is written then); captures see the line at once.
void Write(Level level, std::string_view line);

// Whether lines of this level are kept; the formatting overloads below check it before formatting.
bool Enabled(Level level);

inline void Debug(std::string_view line) {
    Write(Level::Debug, line);
}
inline void Info(std::string_view line) {
    Write(Level::Info, line);
}
inline void Warning(std::string_view line) {
    Write(Level::Warning, line);
}
inline void Error(std::string_view line) {
    Write(Level::Error, line);
}

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Info)) {
        Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
    }
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Warning)) {
        Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Error)) {
        Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
    }
}
template <typename... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Debug)) {
        Write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
    }
}

// Sends the log to a file (appending; the folder is created). A failure to open it is reported on
// standard error and the log goes on without the file.
void OpenFile(const std::filesystem::path& file);
// Stops writing to the file; the lines already queued for it are still written.
void CloseFile();

// Copies every line to standard error as well (the `--verbose` option).
void SetTerminal(bool enabled);

// Lower levels are dropped before any sink sees them.
void SetMinimumLevel(Level level);

// Collects every line written while it is alive, for tests. Captures nest: each sees all lines.
class Capture {
  public:
    struct Line {
        Level level;
        std::string text;
    };

    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(Level level, std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear();

    void Record(Level level, std::string_view text);

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace platform::log
