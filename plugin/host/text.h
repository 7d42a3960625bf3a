// Text helpers. The host's wide text is 16-bit on every platform (wchar_t is 32-bit on Linux), so
// conversions are our own: one unit per byte, the standard conversions' limit and termination
// rules.
#pragma once

#include <cstddef>

// Converts up to limit units; writes the terminator only when the text ends before the limit.
// Returns the number of units written, not counting the terminator.
size_t ToWide(char16_t* out, const char* text, size_t limit);

// Converts up to limit bytes, as above. A unit above 0xFF has no byte: conversion stops there,
// the output is terminated (room permitting) and the result is (size_t)-1.
size_t ToNarrow(char* out, const char16_t* text, size_t limit);

// Copies at most size - 1 bytes of text and always terminates: a longer text is cut.
void CopyCut(char* out, size_t size, const char* text);
