// A status line on the terminal for long runs: shown on standard error only
// when it is a terminal and the work has lasted more than a second, redrawn
// a few times a second from a function that says what to show, and erased
// at the end.
#ifndef MORVEX_RENDER_TERMINAL_STATUS_H
#define MORVEX_RENDER_TERMINAL_STATUS_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace morvex::render {

class TerminalStatus {
public:
    // `line` gets the seconds since the work began and the terminal's width,
    // and is called on a thread of the status line's own.
    TerminalStatus(std::function<std::string(double seconds, int columns)> line, bool enabled);
    ~TerminalStatus();
    TerminalStatus(const TerminalStatus&) = delete;
    TerminalStatus& operator=(const TerminalStatus&) = delete;

private:
    void Run();

    std::function<std::string(double, int)> line_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace morvex::render

#endif
