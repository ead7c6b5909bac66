// Preloaded ahead of a program: at start-up it takes VEK2_SHIFT_COUNT
// allocations of VEK2_SHIFT_BYTES each and keeps them, so that the
// program's later allocations of that size lie that many places further on.

#include <stdlib.h>

enum { kMaxShift = 65536 };

// Visible to the program, so that the compiler keeps the allocations.
void* vek2_heap_shift_kept[kMaxShift];

__attribute__((constructor)) static void shiftHeap(void) {
    const char* count = getenv("VEK2_SHIFT_COUNT");
    const char* bytes = getenv("VEK2_SHIFT_BYTES");
    if (!count || !bytes) return;
    const long n = strtol(count, NULL, 10), size = strtol(bytes, NULL, 10);
    if (size <= 0) return;
    for (long i = 0; i < n && i < kMaxShift; ++i)
        vek2_heap_shift_kept[i] = malloc((size_t)size);
}
