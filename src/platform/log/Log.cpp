#include "platform/log/Log.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace platform::log {
namespace {

// Lines waiting for the writing thread; a caller finding it full waits rather than lose a line. Every
// slot is made up front (about 300 bytes each), so the queue is sized for bursts, not for a whole run.
constexpr size_t kQueuedLines = 1024;

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Writes on the logging thread and flushes whenever that thread has caught up, or at once for a
// warning or worse. Idle, every line reaches the file as it is written; under load (a server call
// logs a line each) many lines share one write.
//
// The sink only looks at the thread's queue and does not own the thread: a queued line keeps its
// logger (and so this sink) alive, and the last line written at exit would otherwise drop the last
// reference to the thread on the thread itself, which cannot join itself and ends the process.
class FlushWhenIdleSink : public spdlog::sinks::sink {
  public:
    FlushWhenIdleSink(spdlog::sink_ptr inner, spdlog::details::thread_pool& pool)
        : inner_(std::move(inner)), pool_(&pool) {}

    void log(const spdlog::details::log_msg& message) override {
        inner_->log(message);
        if (message.level >= spdlog::level::warn || pool_->queue_size() == 0) {
            inner_->flush();
        }
    }
    void flush() override { inner_->flush(); }
    void set_pattern(const std::string& pattern) override { inner_->set_pattern(pattern); }
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        inner_->set_formatter(std::move(formatter));
    }

  private:
    spdlog::sink_ptr inner_;
    // The log's state owns it and destroys it last, after the thread has written every queued line.
    spdlog::details::thread_pool* pool_;
};

struct State {
    std::mutex mutex;
    // One thread writes for both loggers, so that no caller waits for a file or a terminal.
    // Declared first: it outlives the loggers and writes what they left queued.
    std::shared_ptr<spdlog::details::thread_pool> pool =
        std::make_shared<spdlog::details::thread_pool>(kQueuedLines, 1);
    std::shared_ptr<spdlog::logger> file;
    std::shared_ptr<spdlog::logger> terminal;
    std::vector<Capture*> captures;
    // Read without the lock, so that a dropped line costs no formatting and no lock.
    std::atomic<Level> minimum{Level::Debug};
};

State& state() {
    static State instance;
    return instance;
}

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, spdlog::sink_ptr sink) {
    auto& s = state();
    auto logger = std::make_shared<spdlog::async_logger>(
        name, std::make_shared<FlushWhenIdleSink>(std::move(sink), *s.pool), s.pool,
        spdlog::async_overflow_policy::block);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    logger->set_level(spdlog::level::debug);
    return logger;
}

}  // namespace

bool Enabled(Level level) {
    return level >= state().minimum.load(std::memory_order_relaxed);
}

void Write(Level level, std::string_view line) {
    if (!Enabled(level)) {
        return;
    }
    auto& s = state();
    std::shared_ptr<spdlog::logger> file;
    std::shared_ptr<spdlog::logger> terminal;
    {
        std::lock_guard lock(s.mutex);
        file = s.file;
        terminal = s.terminal;
        for (Capture* capture : s.captures) {
            capture->Record(level, line);
        }
    }
    if (file) {
        file->log(ToSpd(level), "{}", line);
    }
    if (terminal) {
        terminal->log(ToSpd(level), "{}", line);
    }
}

void OpenFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    try {
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        s.file = MakeLogger("file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string()));
    } catch (const std::exception& error) {
        std::cerr << "log: cannot open " << file << ": " << error.what() << '\n';
        s.file.reset();
    }
}

void CloseFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.file.reset();
}

void SetTerminal(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.terminal =
        enabled ? MakeLogger("terminal", std::make_shared<spdlog::sinks::stderr_sink_mt>()) : nullptr;
}

void SetMinimumLevel(Level level) {
    state().minimum = level;
}

Capture::Capture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

void Capture::Record(Level level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<Capture::Line> Capture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> Capture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const auto& line : lines_) {
        texts.push_back(line.text);
    }
    return texts;
}

bool Capture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

bool Capture::Contains(Level level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

size_t Capture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

void Capture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform::log
