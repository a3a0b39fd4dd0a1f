#pragma once

// Whether the client's work on other threads (decodings, a transcript's grouping) hands the
// heap's freed pages back once it is done (the default). A program whose window hands them back
// once it is still (Shell::IdleMemoryRelease) turns it off: the hand-back holds the heap's lock
// throughout, hundreds of milliseconds after a flooded answer, and the window's thread, at work
// meanwhile, waits for it at its next allocation.

namespace DecodingHeap {

void setTrimAfterDecoding(bool trim);

// Hands the heap's freed pages back after work on another thread, unless the program leaves that
// to its still window.
void trim();

} // namespace DecodingHeap
