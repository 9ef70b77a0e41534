#include "platform/log/Log.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace platform::log {
namespace {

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

struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> file;
    std::shared_ptr<spdlog::logger> terminal;
    std::vector<Capture*> captures;
    Level minimum = Level::Debug;
};

State& state() {
    static State instance;
    return instance;
}

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, spdlog::sink_ptr sink) {
    auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::debug);
    return logger;
}

}  // namespace

void Write(Level level, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) {
        return;
    }
    if (s.file) {
        s.file->log(ToSpd(level), "{}", line);
    }
    if (s.terminal) {
        s.terminal->log(ToSpd(level), "{}", line);
    }
    for (Capture* capture : s.captures) {
        capture->Record(level, line);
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

void SetTerminal(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.terminal =
        enabled ? MakeLogger("terminal", std::make_shared<spdlog::sinks::stderr_sink_mt>()) : nullptr;
}

void SetMinimumLevel(Level level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.minimum = level;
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
