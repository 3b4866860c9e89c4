#pragma once

#include <cstddef>

// Small blocks for the many short texts and list nodes of a catalogue. Blocks of up to 256 bytes are
// cut one after the other from 64 KB slabs; a slab whose blocks are all given back is used again from
// its start. So loading a hundred thousand films costs no malloc per record, and a catalogue that is
// cleared leaves whole empty slabs, not a scattered free list; they are kept for the next catalogue, as
// malloc keeps its heap. Larger blocks come from operator new.
// Like the rest of the model, for the one thread that owns the catalogue. Under AddressSanitizer every
// block comes from operator new, so the sanitizer sees each one.
void* allocateSmall(size_t size);
void releaseSmall(void* block, size_t size);
