// Built into every executable of the sanitizer build: the address
// sanitizer's defaults for its runs (ASAN_OPTIONS still overrides them).
//
// intercept_tls_get_addr=0: the runtime of GCC 12 guesses where a thread's
// dynamically allocated TLS block begins and ends by reading the two words
// before it whenever the block's address lies 16 bytes into a page, as
// glibc before 2.25 laid it out. Today's glibc keeps no such header, so for
// a block that malloc happens to place there the words are the allocator's
// own chunk header, and the leak checker's exit scan reads a range that is
// not mapped and dies ("Tracer caught signal 11"). Mesa's software renderer
// loads LLVM, whose thread-local data is such a block; where it lands
// depends on the lengths of the paths a run is given, so the crash came
// with some folders and not with others. Without the interception the leak
// checker still sees these blocks: it counts everything the dynamic linker
// allocates as reachable and scans it.

extern "C" __attribute__((visibility("default"), used, no_sanitize("address", "undefined"))) const char*
__asan_default_options() {
    return "intercept_tls_get_addr=0";
}
