#pragma once

// Memory that may take the system's huge pages: a block mapped one huge page
// larger than needed is trimmed to a huge-page boundary and marked for huge
// pages (Linux; elsewhere the block is returned as it is).

#include <cstddef>

constexpr std::size_t kUtHugePage = std::size_t(2) << 20;

// `start` is a fresh mapping of `bytes + kUtHugePage`; what lies before the
// first huge-page boundary and after `bytes` from it is given back. Returns
// the aligned start of the `bytes` kept.
void *UtTrimToHugePages(void *start, std::size_t bytes);

// Marks the huge pages that lie wholly inside [start, start + bytes) for huge
// pages, before they are first written (an array of tens of megabytes then
// takes a few dozen page faults instead of thousands). Blocks smaller than
// two huge pages are left alone.
void UtAdviseHugePages(void *start, std::size_t bytes);

// Sets the C library's heap for a program that works on large trees: blocks
// up to 32 MB come from the heap rather than from mappings of their own, and
// freed memory up to 256 MB stays with the process. The passes over a large
// tree (sorts, filters, the relationship graph) take arrays of megabytes
// again and again; fresh mappings make each of them wait while the system
// clears its pages (half of a million-row sort). Called once, first thing in
// main (the program's and each benchmark's); does nothing elsewhere than
// with the GNU C library.
void UtTuneHeap();
