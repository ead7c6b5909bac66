// The data streams driven by a script of operations: each input byte picks
// an operation on a byte-array stream over the rest of the input.
#include "src/core/resource/ByteArrayInputStream.h"
#include "src/core/resource/ByteArrayOutputStream.h"
#include "src/core/resource/DataInputStream.h"
#include "src/core/resource/DataOutputStream.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    // The remainder is at most size - 1, so the payload length cannot go negative. With size 10
    // and a first byte of 23, split is 3: bytes 1 to 3 are operations and bytes 4 to 9 the
    // payload.
    const size_t split = data[0] % size;
    const uint8_t* ops = data + 1;
    const size_t opCount = split;
    const uint8_t* payload = data + 1 + split;
    const int payloadSize = static_cast<int>(size - 1 - split);

    DataInputStream in(new ByteArrayInputStream(payload, 0, payloadSize), true);
    // Since size is at least 2, ops[0] can be read even when split is 0; the argument ranges from
    // 1 to 8.
    ByteArrayOutputStream bytes(1 + ops[0] % 8);
    DataOutputStream out(&bytes);
    DynArray scratch(16);
    unsigned char raw[16];
    for (size_t i = 0; i < opCount; ++i) {
        const uint8_t op = ops[i];
        // The following byte serves as a signed argument, -128 to 127, and is then run as an
        // operation itself; the last operation gets 0.
        const int arg = static_cast<int8_t>(i + 1 < opCount ? ops[i + 1] : 0);
        // The low four bits choose the operation, and the high four, 0 to 15, often serve as its
        // length.
        switch (op % 16) {
        case 0:
            out.writeInt(in.readInt());
            break;
        case 1:
            out.writeShort(in.readShort());
            break;
        case 2:
            out.writeLong(in.readLong());
            break;
        case 3:
            out.writeFloat(in.readFloat());
            break;
        case 4:
            out.writeByte(in.readByte());
            break;
        case 5:
            in.read(scratch, arg, op >> 4);
            break;
        case 6:
            // For an arg of zero or more, offset plus length stays within the 16 bytes of raw: arg
            // 20 with op 0xF6 gives offset 4 and length 15 % 13 = 2.
            in.read(raw, arg < 0 ? arg : arg % 16, (op >> 4) % (16 - (arg < 0 ? 0 : arg % 16) + 1));
            break;
        case 7:
            in.readFully(scratch, arg, op >> 4);
            break;
        case 8:
            in.skip(arg);
            break;
        case 9:
            in.skipBytes(arg);
            break;
        case 10:
            in.mark(0);
            break;
        case 11:
            in.reset();
            break;
        case 12:
            out.write(scratch, arg, op >> 4);
            break;
        case 13: {
            // out writes into bytes, so the contents are taken first and then appended to their
            // own source.
            DynArray copy = bytes.toByteArray();
            out.write(copy, arg, op >> 4);
            break;
        }
        case 14:
            bytes.close();
            break;
        default:
            // Source and target are the same array, so the two ranges can overlap.
            DynArray::arraycopy(scratch, arg, scratch, op >> 4, 4);
            break;
        }
    }
    (void)bytes.toString();
    return 0;
}
