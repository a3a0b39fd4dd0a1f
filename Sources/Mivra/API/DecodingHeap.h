#pragma once

// Whether the client's decodings hand the heap's freed pages back once the last of them is done
// (the default). A program whose window hands them back once it is still
// (Shell::IdleMemoryRelease) turns it off: the hand-back holds the heap's lock throughout,
// hundreds of milliseconds after a flooded answer, and the window's thread, at work meanwhile,
// waits for it at its next allocation.

namespace DecodingHeap {

void setTrimAfterDecoding(bool trim);

} // namespace DecodingHeap
