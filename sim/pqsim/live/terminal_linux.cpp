// The terminal of the live session through termios and plain ANSI escapes: raw mode, alternate
// screen, hidden cursor, application keypad, and the signal handlers that undo them.
#include "pqsim/live/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pqsim {
namespace terminal {
namespace {

// Alternate screen, hidden cursor, application keypad (so the keypad sends its own codes);
// and their undoing.
const char kTakeOver[] = "\x1b[?1049h\x1b[?25l\x1b=\x1b[2J";
const char kGiveBack[] = "\x1b>\x1b[?25h\x1b[?1049l";

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

termios saved;
volatile sig_atomic_t taken = 0, resized = 0, stopSignal = 0;

void WriteAll(const char* text, size_t length) {
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, text, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// Only async-signal-safe calls: this also runs inside the crash handler.
void GiveBack() {
    if (!taken) {
        return;
    }
    taken = 0;
    WriteAll(kGiveBack, sizeof kGiveBack - 1);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

void OnResize(int) {
    resized = 1;
}
void OnStop(int signal) {
    stopSignal = signal;
}

// The terminal is put back before the crash takes its usual course (SA_RESETHAND re-arms the
// default action, so raising it again ends the process as it would have).
void OnCrash(int signal) {
    GiveBack();
    raise(signal);
}

void Handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void SetHandlers(bool on) {
    Handle(SIGWINCH, on ? OnResize : SIG_DFL, 0);
    for (int signal : kStopSignals) {
        Handle(signal, on ? OnStop : SIG_DFL, 0);
    }
    for (int signal : kCrashSignals) {
        Handle(signal, on ? OnCrash : SIG_DFL, SA_RESETHAND);
    }
}

// No line editing, echo or signal keys (Ctrl-C arrives as a byte); reads return at once.
termios RawMode(termios mode) {
    mode.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    mode.c_cflag |= CS8;
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    return mode;
}

} // namespace

bool Enter(std::string* error) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *error = "the live session needs a terminal on standard input and output";
        return false;
    }
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        *error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    termios raw = RawMode(saved);
    resized = 0;
    stopSignal = 0;
    SetHandlers(true);
    taken = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw); // keys sent before the start are kept
    WriteAll(kTakeOver, sizeof kTakeOver - 1);
    return true;
}

void Leave() {
    GiveBack();
    SetHandlers(false);
}

bool Size(int* cols, int* rows) {
    winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return false;
    }
    *cols = size.ws_col;
    *rows = size.ws_row;
    return true;
}

bool TakeResized() {
    bool was = resized;
    resized = 0;
    return was;
}

int StopSignal() {
    return stopSignal;
}

bool WaitForInput(int milliseconds) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, milliseconds > 0 ? milliseconds : 0) > 0;
}

bool Read(std::string* input) {
    char buffer[256];
    ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
        input->append(buffer, static_cast<size_t>(count));
        return true;
    }
    // After WaitForInput, nothing to read means the terminal hung up.
    return count < 0 && (errno == EINTR || errno == EAGAIN);
}

void Write(const std::string& text) {
    WriteAll(text.data(), text.size());
}

} // namespace terminal
} // namespace pqsim
