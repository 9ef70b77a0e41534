/*
 * Runs the server executable as a child process and finds out which port it serves on. Start
 * spawns it with its output sent to a file, then polls that file for the serving line; Kill ends
 * it with SIGKILL and reaps it. The two may alternate on one object, which is how a test restarts
 * a server on the same database. The process id is the state they share, and it is positive only
 * while there is a child to reap.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace server::testing {

// A tarrowin-server process of its own, so that it can be killed without a chance to clean up.
class ServerProcess {
  public:
    // The arguments exclude the program's own path, which Start puts first. Nothing runs until
    // Start is called.
    ServerProcess(std::vector<std::string> arguments, std::filesystem::path output)
        : arguments_(std::move(arguments)), output_(std::move(output)) {}
    // Ends the child even when a failed ASSERT leaves the test early.
    ~ServerProcess() { Kill(); }

    // Starts it and waits for the line that names its port; 0 when it did not come.
    int Start() {
        // On a restart the old file still names the previous port, and the loop below would take
        // that for the new one.
        std::filesystem::remove(output_);
        // These pointers lead into arguments_ and must stay valid until the spawn; posix_spawn
        // finds the end of the list by the null.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TARROWIN_SERVER_EXECUTABLE));
        for (auto& argument : arguments_) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Has to follow the open: the actions run in order, and stderr copies whatever stdout is
        // at that moment.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // Files the arguments leave at their defaults (the signing key, the operator token) go beside
        // the output, not into the data folder of whoever runs the tests.
        std::vector<std::string> environment;
        // The inherited value is dropped, not just followed by a second one, because a lookup
        // could find the first.
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (!std::string_view(*variable).starts_with("XDG_DATA_HOME=")) {
                environment.emplace_back(*variable);
            }
        }
        environment.push_back("XDG_DATA_HOME=" + (output_.parent_path() / "server-home").string());
        // Collected only once environment is complete, since a push_back may move the strings and
        // leave earlier pointers dangling.
        std::vector<char*> envp;
        for (auto& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        // posix_spawn returns the error number itself, and on failure the content of pid_ is
        // unspecified, hence the reset.
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            return 0;
        }
        static const std::regex kServing("serving http://127\\.0\\.0\\.1:([0-9]+)");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream file(output_);
            std::stringstream text;
            text << file.rdbuf();
            std::smatch found;
            const std::string printed = text.str();
            if (std::regex_search(printed, found, kServing)) {
                return std::stoi(found[1]);
            }
            // WNOHANG makes this 0 while the child runs. Once it returns the id the child is
            // reaped, so pid_ is cleared to keep Kill from signalling a number the system may
            // reuse.
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                ADD_FAILURE() << "the server ended at start: " << printed;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The child may still be running here; pid_ keeps its value so that Kill can end it.
        ADD_FAILURE() << "the server did not start within 20 s";
        return 0;
    }

    // SIGKILL cannot be caught, so the server gets no chance to flush or close anything. Waiting
    // for the exit means the process is gone on return, and a second call does nothing.
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    std::vector<std::string> arguments_;
    std::filesystem::path output_;
    // -1 stands for no child. Kill tests for a positive value, as kill with -1 would signal every
    // process the user may signal.
    pid_t pid_ = -1;
};

}  // namespace server::testing
