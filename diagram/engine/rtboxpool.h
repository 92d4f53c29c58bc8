#pragma once

// The memory of a diagram's boxes and sets. A large diagram (an Everyone
// diagram of a big file) makes hundreds of thousands of them; taken one by
// one from the heap each first touch of a fresh page costs a page fault (a
// trip to the hypervisor on a virtual machine). The pool takes them in size
// classes from large chunks that the system may back with huge pages, keeps
// freed ones for the next build, and gives every chunk back when the last
// box goes. Once a build has taken three chunks, the next one is mapped and
// faulted in on a thread of its own while the current one fills.

#include <cstddef>

namespace RtBoxPool {

void *Alloc(std::size_t size);
void Free(void *p, std::size_t size);

// Bytes of chunks held (the one made ahead included) and objects alive
// (for tests and benchmarks).
std::size_t HeldBytes();
std::size_t LiveObjects();
// CPU time the chunks faulted in ahead have cost so far (their threads').
double AheadCpuMs();

} // namespace RtBoxPool

// Gives a class (and the classes derived from it, whose deleting destructors
// pass their own size) the pool's operator new and delete.
#define RT_POOLED_CLASS                                                                        \
    static void *operator new(std::size_t size) { return RtBoxPool::Alloc(size); }           \
    static void operator delete(void *p, std::size_t size) { RtBoxPool::Free(p, size); }
