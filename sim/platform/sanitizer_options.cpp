// The sanitizers' settings, built into every program of the sanitizer build, so that a plain run
// (ctest, or pqsim by hand) has them without anything in its environment.

// LeakSanitizer hangs at exit under the i386 emulator; the default quarantine exhausts the 32-bit
// address space within a few hundred batch scenarios. A report aborts, so no exit code that a
// test expects anyway (pqsim's 1 for an error) can hide it.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:quarantine_size_mb=16:abort_on_error=1";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:abort_on_error=1";
}
