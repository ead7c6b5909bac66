#!/bin/sh
# The leak checker's exit scan of a sanitizer-built host survives the
# dynamic TLS block of Mesa's LLVM lying 16 bytes into a page, where the
# address sanitizer's __tls_get_addr interception takes the allocator's
# chunk header for the bounds of the block.
#
# A first run (with the interception on) reports where the block lies; the
# preloaded heap shifter then moves it onto that offset. The host must then
# exit cleanly with its own defaults, while the same run with the
# interception turned back on must crash in the scan (else the block was
# not placed and the check proves nothing).
#
# usage: leak_scan_tls_block.sh HOST ASSETS WORKDIR HEAP_SHIFT_LIBRARY
set -u
host="$1" assets="$2" work="$3" shifter="$4"

fail() {
    echo "leak_scan_tls_block: $*" >&2
    exit 1
}

asan="$(ldd "$host" | awk '/libasan\.so/ { print $3; exit }')"
[ -n "$asan" ] || fail "$host is not linked with the address sanitizer"
rm -rf "$work"
mkdir -p "$work" || fail "cannot create $work"

# One short run of the host on a fresh data folder; always the same paths,
# since their lengths move the heap.
run() {
    rm -rf "$work/data"
    env LD_PRELOAD="$asan $shifter" VEK2_SHIFT_COUNT="$1" VEK2_SHIFT_BYTES="$2" LP_NUM_THREADS=0 \
        ASAN_OPTIONS="$3" "$host" --assets "$assets" --data "$work/data" --frames 2 >"$4" 2>&1
}

run 0 16 "halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=1:verbosity=2" "$work/probe.txt"
# The first block the interception found on the heap (not in static TLS).
block="$(awk '/__tls_get_addr: .* tls_beg: / { sub(/.*tls_beg: /, ""); sub(/;.*/, ""); last = $0; next }
              /__tls_get_addr: (Can.t guess glibc version|glibc >=2.19 suspected)/ { if (last != "") { print last; exit } }' \
    "$work/probe.txt")"
[ -n "$block" ] || fail "no dynamic TLS block on the heap in $work/probe.txt"

# The allocator's primary space: one region per size class from
# 0x600000000000, 2^36 bytes each; classes 1..16 hold chunks of 16 * class
# bytes, a 16-byte header before each block.
class=$(( (block - 0x600000000000) >> 36 ))
[ "$class" -ge 2 ] && [ "$class" -le 16 ] || fail "block $block is not in a small size class"
chunk=$(( class * 16 ))
shift=0
while [ $(( (block + chunk * shift) % 4096 )) -ne 16 ]; do
    shift=$(( shift + 1 ))
    [ "$shift" -lt 4096 ] || fail "no shift puts block $block at a page offset of 16"
done

run "$shift" $(( chunk - 16 )) "halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=1" "$work/control.txt"
grep -q 'Tracer caught signal' "$work/control.txt" ||
    fail "moved by $shift chunks the block did not make the interception's scan fail (see $work/control.txt)"

run "$shift" $(( chunk - 16 )) "halt_on_error=1:detect_leaks=1" "$work/out.txt" ||
    fail "the host failed with the block at a page offset of 16 (see $work/out.txt)"
! grep -q 'LeakSanitizer has encountered a fatal error' "$work/out.txt" || fail "the exit scan failed (see $work/out.txt)"
echo "leak_scan_tls_block: block $block moved by $shift chunks of $chunk bytes; the exit scan passed"
