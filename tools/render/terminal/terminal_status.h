// A status line on the terminal for long runs: shown on standard error only
// when it is a terminal and the work has lasted more than a second, redrawn
// a few times a second from a function that says what to show, at once
// when the terminal is resized (SIGWINCH), and erased at the end.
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
    // `line` gets the seconds since the work began and the room the line
    // may take (the terminal's width, less room for an echoed "^C"), and is
    // called on a thread of the status line's own; a longer line is cut.
    TerminalStatus(std::function<std::string(double seconds, int room)> line, bool enabled);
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

// The room a status line has on a terminal `columns` wide: two columns are
// kept free for the "^C" the terminal echoes when Ctrl-C is pressed, and
// one so that the cursor never wraps to the next line.
int StatusRoom(int columns);

// Erases any status line and draws none again: for the interrupt handler,
// before its last line and exit.
void SilenceStatusLine();

}  // namespace morvex::render

#endif
