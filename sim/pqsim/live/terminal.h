// The terminal of the live session: raw input, the alternate screen and the application keypad,
// put back on leaving, on termination signals and on crashes; its size, input and output.
#pragma once

#include <string>

namespace pqsim {
namespace terminal {

// Takes over standard input and output, which must be a terminal. False with a reason if not.
bool Enter(std::string* error);
// Puts the terminal back as Enter found it; does nothing when it is not taken.
void Leave();

bool Size(int* cols, int* rows); // false when the terminal does not tell
bool TakeResized();              // true once after each change of the terminal's size
int StopSignal();                // the termination signal that arrived (SIGTERM, ...), or 0

// Waits up to the given time for input; true when there is some (or the input has ended).
bool WaitForInput(int milliseconds);
// Appends what input there is, once WaitForInput has found some; false when the input has ended.
bool Read(std::string* input);
void Write(const std::string& text);

} // namespace terminal
} // namespace pqsim
