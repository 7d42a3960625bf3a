// The live session's terminal in the Windows stand-in host: there is none. The Win32 pqsim runs
// batches under Wine; the live session is the Linux pqsim's.
#include "terminal.h"

namespace pqsim {
namespace terminal {

bool Enter(std::string* error) {
    if (error)
        *error = "the live session needs a terminal; run it in the Linux pqsim";
    return false;
}

void Leave() {}

bool Size(int*, int*) {
    return false;
}

bool TakeResized() {
    return false;
}

int StopSignal() {
    return 0;
}

bool WaitForInput(int) {
    return true;
}

bool Read(std::string*) {
    return false;
}

void Write(const std::string&) {}

} // namespace terminal
} // namespace pqsim
