// Programs started with pipes to their standard streams and watched by one loop: the sftp
// clients of a publish, the publisher of the desktop program.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lom {

/// How a child is started.
struct ChildOptions {
    /// argv[0] is looked for on PATH unless it names a directory; otherwise it is the path.
    bool search_path = false;
    /// A process group of its own, so that a Ctrl-C of the terminal reaches this program and
    /// not the child; the console stays shared, for a prompt the child writes there.
    bool own_group = false;
    /// On Windows, a console of its own that is never shown, so that `interrupt` can reach it
    /// with a Ctrl-C.
    bool hidden_console = false;
    /// Its output and error go to the null device; only its input is a pipe.
    bool discard_output = false;
    /// Variables set in its environment; the rest is this program's.
    std::vector<std::pair<std::string, std::string>> environment;
};

/// What came from a child.
struct ChildEvent {
    enum class Kind { kOut, kErr, kEnded };
    std::size_t child = 0;
    Kind kind = Kind::kOut;
    /// What it wrote (kOut, kErr).
    std::string bytes;
    /// It ended with exit status 0 (kEnded).
    bool clean = false;
};

/// The children of one loop. Input is queued and written as the pipe takes it, so that a
/// write never waits for a child; output arrives through `wait`. A child counts as ended once
/// its output and error have both ended, and is then waited for.
class Children {
  public:
    Children();
    /// Waits for the children still running after their input is closed.
    ~Children();
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    /// Starts `argv`; the child's number, or nothing and the system's reason in `*why`.
    std::optional<std::size_t> start(const std::vector<std::string>& argv,
                                     const ChildOptions& options, std::string* why);
    /// Queues bytes for the child's input and writes what the pipe takes now.
    void write(std::size_t child, std::string_view bytes);
    /// Input queued and not yet written.
    bool input_pending(std::size_t child) const;
    bool input_open(std::size_t child) const;
    /// Closes the child's input now; what is still queued is dropped.
    void close_input(std::size_t child);
    /// Asks the child to stop as a Ctrl-C does.
    void interrupt(std::size_t child);
    /// Waits up to `timeout` for output or the end of a child (without end when negative),
    /// writing queued input meanwhile; empty when the time passed, a signal came, or no child
    /// is left to wait for.
    std::vector<ChildEvent> wait(std::chrono::milliseconds timeout);
    /// True while a child has not been reported ended.
    bool running() const;
    /// Waits for a child started with `discard_output` to end: whether it ended cleanly.
    bool wait_exit(std::size_t child);

  private:
    struct Child;
    struct Shared;
    std::vector<std::unique_ptr<Child>> children_;
    std::unique_ptr<Shared> shared_;
};

}  // namespace lom
