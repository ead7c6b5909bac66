/*
 * Tests the client's end of the RPC wire: varints, frames, headers, bodies and the checksum, then
 * dialling, closing and time-outs. Most tests use a real loopback connection, where the TestServer
 * sends prepared bytes to conn or reads back what the client wrote. Two outcomes are kept apart
 * throughout: a stream that breaks off or cannot be followed must close the connection, while a
 * whole message with wrong content is refused with a text and leaves the next one readable. Loops
 * whose cases may close the connection call reconnect first.
 */
#include "LoopbackFixture.h"
#include "StalledListener.h"

#include "src/online/protorpc/HashCRC32.h"
#include "src/online/protorpc/Wire.h"

#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

using namespace google::protobuf::rpc;
using google::protobuf::rpc::wire::RequestHeader;

namespace {

// Takes ints, because values such as 0x80 in a list of char would be a narrowing error where char
// is signed.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// A payload message of the wire file itself, for the body tests.
std::string payloadBytes(const std::string& method) {
    // The length of method sets the size of the body, and the fixed id 77 gives the size tests a
    // second field to check.
    RequestHeader payload;
    payload.set_id(77);
    payload.set_method(method);
    return payload.SerializeAsString();
}

// Reads one request (header and body) with the client's functions.
std::string receive(Conn* conn, RequestHeader* payload) {
    RequestHeader header;
    std::string error = wire::RecvRequestHeader(conn, &header);
    // After a refused header the body frame is still unread; a caller that goes on must take it
    // off the stream itself.
    if (!error.empty()) return error;
    return wire::RecvRequestBody(conn, &header, payload);
}

} // namespace

TEST(HashCRC32Test, MatchesTheStandardCheckValue) {
    EXPECT_EQ(HashCRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(HashCRC32("", 0), 0u);
}

// Every length and alignment, across the block sizes of the fast paths.
TEST(HashCRC32Test, AgreesWithTheReferenceAtEveryLength) {
    std::string data(1200, '\0');
    // A fixed seed gives the same data on each run. The top byte is used because the low bits of
    // such a generator repeat after short periods.
    std::uint32_t seed = 1;
    for (char& c : data)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    for (std::size_t offset = 0; offset < 4; ++offset) {
        // Tries all lengths from 0 to 299, then steps of 97 from 300 up to 1173, which keeps the
        // run short.
        for (std::size_t length = 0; length + offset <= data.size(); length += (length < 300 ? 1 : 97)) {
            const std::string piece = data.substr(offset, length);
            ASSERT_EQ(HashCRC32(piece.data(), piece.size()), TestServer::crc(piece))
                << offset << " " << length;
        }
    }
}

TEST_F(LoopbackTest, VarintsDecodeOrFailByTheTenByteRule) {
    struct Case {
        const char* name;
        std::string input;
        bool ok;
        std::uint64_t value;
    };
    // Nine bytes of seven bits fill bits 0 to 62, so a tenth byte has room for bit 63 alone: 0x01
    // gives 1 << 63, while 0x02 would need bit 64 and must fail.
    const std::string nine(9, '\x80');
    const std::vector<Case> cases = {
        {"zero", bytes({0x00}), true, 0},
        {"one byte", bytes({0x7f}), true, 127},
        {"two bytes", bytes({0x80, 0x01}), true, 128},
        {"largest", std::string(9, '\xff') + bytes({0x01}), true, UINT64_MAX},
        {"ten bytes ending in 1", nine + bytes({0x01}), true, 1ull << 63},
        {"tenth byte 2", nine + bytes({0x02}), false, 0},
        {"eleven bytes", nine + bytes({0x80, 0x00}), false, 0},
        {"endless continuation", std::string(64, '\x80'), false, 0},
    };
    // Each value arrives alone, and behind a first value sent with it, so
    // that it is read from what the first read took in ahead.
    for (const bool behindAnother : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (behindAnother ? ", read ahead" : ""));
            // A failed case has closed the connection and may leave bytes unread, so each case
            // starts on a new one.
            reconnect();
            ASSERT_TRUE(server->sendRaw(behindAnother ? bytes({0x05}) + c.input : c.input));
            std::uint64_t value = 0;
            if (behindAnother) {
                ASSERT_TRUE(conn.ReadUvarint(&value));
                ASSERT_EQ(value, 5u);
            }
            EXPECT_EQ(conn.ReadUvarint(&value), c.ok);
            if (c.ok) {
                EXPECT_EQ(value, c.value);
            }
            // An overflow closes the connection: the stream cannot be followed.
            EXPECT_EQ(conn.IsValid(), c.ok);
        }
    }
}

TEST_F(LoopbackTest, TruncatedVarintFailsAndCloses) {
    // Both bytes have the continuation bit set, so the reader still wants a third when the stream
    // ends.
    ASSERT_TRUE(server->sendRaw(bytes({0x80, 0x80})));
    server->dropClient();
    std::uint64_t value = 0;
    EXPECT_FALSE(conn.ReadUvarint(&value));
    EXPECT_FALSE(conn.IsValid());
}

TEST_F(LoopbackTest, WrittenVarintsAreLeb128) {
    for (std::uint64_t v : std::vector<std::uint64_t>{0, 1, 127, 128, 300, 1ull << 63, UINT64_MAX}) {
        ASSERT_TRUE(conn.WriteUvarint(v));
        const std::string expected = TestServer::varint(v);
        std::string got;
        // Exactly the expected number of bytes is read, so a surplus byte from one value would
        // shift the next and show up there.
        ASSERT_TRUE(server->readExact(&got, expected.size()));
        EXPECT_EQ(got, expected) << v;
    }
}

TEST_F(LoopbackTest, EmptyFrameClearsTheValueAndMessage) {
    RequestHeader message;
    message.set_id(5);
    // Two frames of length 0, one for RecvFrame and one for ReadProto, then a frame of two bytes.
    // The last one shows that the empty frames took nothing but their length byte.
    ASSERT_TRUE(server->sendRaw(bytes({0x00, 0x00, 0x02, 'h', 'i'})));
    std::string data = "stale";
    EXPECT_TRUE(conn.RecvFrame(&data));
    EXPECT_EQ(data, "");
    EXPECT_TRUE(conn.ReadProto(&message));
    EXPECT_FALSE(message.has_id());
    EXPECT_TRUE(conn.RecvFrame(&data));
    EXPECT_EQ(data, "hi");
}

TEST_F(LoopbackTest, LengthOverTheCapIsRefusedBeforeAllocating) {
    for (std::uint64_t length : std::vector<std::uint64_t>{kMaxFrameLen + 1, 1ull << 40, UINT64_MAX}) {
        reconnect();
        // The length goes out with no body behind it, so the refusal has to come from the number
        // alone.
        ASSERT_TRUE(server->sendRaw(TestServer::varint(length)));
        std::string data;
        EXPECT_FALSE(conn.RecvFrame(&data)) << length;
        EXPECT_FALSE(conn.IsValid());
        EXPECT_TRUE(data.empty());
    }
}

// A header of exactly max_header_len passes on both sides; one byte more
// fails on both, and the reader stays in step with the stream.
TEST_F(LoopbackTest, HeaderLimitIsInclusiveOnBothSides) {
    ASSERT_EQ(wire::MaxHeaderLen(), 1024u);
    // Builds the header that a request without payload gets: raw length 0, and a body of one zero
    // byte with its checksum. The checksum has to be the real one, since its size as a varint
    // counts towards the total.
    auto headerSize = [](const std::string& method) {
        RequestHeader h;
        h.set_id(1);
        h.set_method(method);
        h.set_raw_request_len(0);
        h.set_snappy_compressed_request_len(1);
        h.set_checksum(HashCRC32("\0", 1));
        return h.ByteSizeLong();
    };
    std::string method;
    while (headerSize(method) < 1024)
        method.push_back('m');
    // The header can grow by two bytes at once when the length of method needs a second varint
    // byte, so hitting 1024 exactly is checked.
    ASSERT_EQ(headerSize(method), 1024u);

    EXPECT_EQ(wire::SendRequest(&conn, 1, method, nullptr), "");
    EXPECT_EQ(wire::SendRequest(&conn, 1, method + "m", nullptr),
              "SendRequest: header larger than max_header_len.");
    TestServer::Request request;
    ASSERT_TRUE(server->readRequest(&request));
    EXPECT_EQ(request.headerBytes.size(), 1024u);

    RequestHeader header;
    std::string big(1025, 'x');
    // The oversized frame and a good push go out together; the push can be read only if all 1025
    // bytes before it were taken off.
    ASSERT_TRUE(server->sendRaw(TestServer::frame(big) + TestServer::encodePush(9, "A.B", "")));
    EXPECT_EQ(wire::RecvRequestHeader(&conn, &header),
              "RecvRequestHeader: RecvFrame larger than max_header_len.");
    // A frame too long for a header can still be skipped, so the connection stays open, unlike
    // after a length over kMaxFrameLen.
    EXPECT_TRUE(conn.IsValid());
    EXPECT_EQ(wire::RecvRequestHeader(&conn, &header), "");
    EXPECT_EQ(header.method(), "A.B");
}

TEST_F(LoopbackTest, RequestWithoutPayloadSendsSnappysEmptyEncoding) {
    ASSERT_EQ(wire::SendRequest(&conn, 3, "ClickService.Echo", nullptr), "");
    TestServer::Request request;
    ASSERT_TRUE(server->readRequest(&request));
    EXPECT_EQ(request.id, 3u);
    EXPECT_EQ(request.method, "ClickService.Echo");
    EXPECT_EQ(request.rawLen, 0u);
    // A snappy block begins with its uncompressed length as a varint, so empty input becomes one
    // zero byte: raw length 0, compressed length 1.
    EXPECT_EQ(request.compressed, std::string(1, '\0'));
    EXPECT_EQ(request.compressedLen, 1u);
    EXPECT_TRUE(request.checksumOk);
    // All five fields are written, in field order.
    std::vector<int> tags;
    for (std::size_t i = 0; i < request.headerBytes.size();) {
        const int tag = static_cast<unsigned char>(request.headerBytes[i++]);
        tags.push_back(tag);
        if (tag == 0x12) {
            // Tag 0x12 is field 2 with a length before its text. The name has 17 characters, so
            // the length is one byte and the step is 1 + 17.
            i += 1 + static_cast<unsigned char>(request.headerBytes[i]);
        } else {
            // The other fields are varints, which end at the first byte without the high bit.
            while (static_cast<unsigned char>(request.headerBytes[i]) & 0x80)
                ++i;
            ++i;
        }
    }
    // A tag is the field number times 8 plus the wire type, so these are fields 1 to 5.
    EXPECT_EQ(tags, (std::vector<int>{0x08, 0x12, 0x18, 0x20, 0x28}));
}

TEST_F(LoopbackTest, PayloadRoundTripsThroughTheServer) {
    RequestHeader payload;
    // A run of one letter compresses well, so the raw and compressed lengths differ and mixing
    // them up would show.
    payload.set_method(std::string(500, 'z'));
    ASSERT_EQ(wire::SendRequest(&conn, 1, "S.M", &payload), "");
    TestServer::Request request;
    ASSERT_TRUE(server->readRequest(&request));
    EXPECT_TRUE(request.checksumOk);
    EXPECT_EQ(request.raw, payload.SerializeAsString());
    EXPECT_EQ(request.rawLen, request.raw.size());
    EXPECT_EQ(request.compressedLen, request.compressed.size());
}

// Each bad body is refused with its text, and the next message still
// arrives whole: the bad frame was read to its end.
TEST_F(LoopbackTest, MalformedBodiesAreRefusedAndTheStreamStaysInStep) {
    const std::string raw = payloadBytes("good");
    const std::string body = TestServer::compress(raw);
    // The announced compressed size is the true one; each case chooses the checksum and the raw
    // length.
    auto message = [](std::uint32_t checksum, std::uint32_t rawLen, const std::string& body) {
        RequestHeader header;
        header.set_id(1);
        header.set_method("S.M");
        header.set_raw_request_len(rawLen);
        header.set_snappy_compressed_request_len(static_cast<std::uint32_t>(body.size()));
        header.set_checksum(checksum);
        return TestServer::frame(header.SerializeAsString()) + TestServer::frame(body);
    };
    // The case below takes its checksum over these damaged bytes, so the checksum passes and
    // snappy has to find the damage.
    std::string corrupted = body;
    corrupted[0] = '\x7f'; // claims more bytes than the block holds
    // Three 0xff bytes are a tag that never ends. They compress correctly and their raw length of
    // 3 is announced, so parsing is the step that fails.
    const std::string notProto = TestServer::compress("\xff\xff\xff");
    // Claims 0xFFFFFFFF raw bytes but holds one byte of data. The header announces the same
    // number, so a mismatch of lengths cannot be what refuses it.
    const std::string hugeClaim = TestServer::varint(0xFFFFFFFFu) + std::string("\x00", 1);
    struct Case {
        const char* name;
        std::string wire;
        std::string error;
    };
    // Each case is wrong in one thing and right in the rest, so the error text shows which check
    // caught it.
    const std::vector<Case> cases = {
        {"bad checksum", message(TestServer::crc(body) ^ 1, raw.size(), body),
         "RecvRequestBody: Unexpected checksum."},
        {"corrupted body", message(TestServer::crc(corrupted), raw.size(), corrupted),
         "RecvRequestBody: snappy::Uncompress failed."},
        {"body claiming 4 GiB", message(TestServer::crc(hugeClaim), 0xFFFFFFFFu, hugeClaim),
         "RecvRequestBody: snappy::Uncompress failed."},
        {"wrong raw length", message(TestServer::crc(body), raw.size() + 1, body),
         "RecvRequestBody: Unexcpeted raw msg len."},
        {"not a message", message(TestServer::crc(notProto), 3, notProto),
         "RecvRequestBody: ParseFromString failed."},
        {"header not a message", TestServer::frame("\xff\xff") + TestServer::frame(body),
         "RecvRequestHeader: ParseFromString failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server->sendRaw(c.wire));
        RequestHeader payload;
        EXPECT_EQ(receive(&conn, &payload), c.error);
        ASSERT_TRUE(conn.IsValid());
        // receive returned before the body in this case, so its frame is taken off here to reach
        // the next message.
        if (c.error.rfind("RecvRequestHeader", 0) == 0) {
            std::string skipped;
            ASSERT_TRUE(conn.RecvFrame(&skipped));
        }
        // Sent on the same connection without a reconnect, so leftover bytes of the bad message
        // would spoil it.
        ASSERT_TRUE(server->sendRaw(TestServer::encodePush(2, "S.M", raw)));
        EXPECT_EQ(receive(&conn, &payload), "");
        EXPECT_EQ(payload.method(), "good");
    }
}

// Headers come off the wire as protobuf's own parser reads the same bytes,
// laid out as senders write them or not; one header object takes them all
// in turn, so nothing of an earlier header may stay behind.
template <class Header> void expectHeadersReadAsProtobufReadsThem(TestServer* server, Conn* conn) {
    // Writes the tag byte as given and the value as a varint, which lets a case use orders,
    // repeats and widths that protobuf's own writer does not produce.
    const auto field = [](int tag, std::uint64_t value) {
        return std::string(1, static_cast<char>(tag)) + TestServer::varint(value);
    };
    const auto text = [](const std::string& value) {
        return "\x12" + TestServer::varint(value.size()) + value;
    };
    const std::string lengths = field(0x18, 3) + field(0x20, 4);
    const std::string canonical = field(0x08, 5) + text("S.M") + lengths + field(0x28, 0xDEADBEEFu);
    const std::string nine(9, '\xff');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Some cases are valid though unusual: a length of 0x100000007 in a 32-bit field keeps its low
    // half, 7. Others must fail, such as a text that claims 0x32 = 50 bytes with three behind it.
    // The canonical header comes back after the unknown field and again at the end, to show what
    // the reused object kept.
    const std::vector<Case> cases = {
        {"as senders write it", canonical},
        {"an empty text", field(0x08, 1) + text("") + lengths + field(0x28, 0)},
        {"a ten-byte id", "\x08" + nine + "\x01" + text("a") + lengths + field(0x28, 1)},
        {"an id's tenth byte past bit 64", "\x08" + nine + "\x7f" + text("a") + lengths + field(0x28, 1)},
        {"an eleven-byte id",
         "\x08" + std::string(10, '\x80') + "\x01" + text("a") + lengths + field(0x28, 1)},
        {"a length wider than 32 bits",
         field(0x08, 1) + text("a") + field(0x18, 0x100000007ull) + field(0x20, 4) + field(0x28, 1)},
        {"fields out of order", text("S.M") + field(0x08, 5) + lengths + field(0x28, 9)},
        {"a field twice", canonical + field(0x08, 6)},
        {"an unknown field", canonical + field(0x30, 7)},
        {"as senders write it after an unknown field", canonical},
        {"no checksum", field(0x08, 5) + text("S.M") + lengths},
        {"no fields", ""},
        {"a text running past the end", field(0x08, 5) + "\x12\x32S.M"},
        {"a varint cut off", canonical + "\x28\x80"},
        {"canonical again", canonical},
    };
    Header got;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh message parsed by protobuf is the reference, both for whether the bytes are
        // accepted and for what they mean.
        Header want;
        const bool parses = want.ParseFromString(c.bytes);
        ASSERT_TRUE(server->sendRaw(TestServer::frame(c.bytes)));
        std::string error;
        if constexpr (std::is_same_v<Header, RequestHeader>) {
            error = wire::RecvRequestHeader(conn, &got);
        } else {
            error = wire::RecvResponseHeader(conn, &got);
        }
        // Contents are compared only when parsing succeeds; after a failure got may hold anything,
        // and the next case must still come out right.
        EXPECT_EQ(error.empty(), parses) << error;
        if (parses) EXPECT_EQ(got.SerializeAsString(), want.SerializeAsString());
    }
}

TEST_F(LoopbackTest, RequestHeadersReadAsProtobufReadsThem) {
    expectHeadersReadAsProtobufReadsThem<RequestHeader>(server.get(), &conn);
}

TEST_F(LoopbackTest, ResponseHeadersReadAsProtobufReadsThem) {
    expectHeadersReadAsProtobufReadsThem<wire::ResponseHeader>(server.get(), &conn);
}

// Messages read one after another on one thread, growing and shrinking
// (past the size whose buffers are kept between messages, and down to an
// empty payload): each arrives whole, with nothing of an earlier one.
TEST_F(LoopbackTest, MessagesOfRisingAndFallingSizesArriveWhole) {
    // Large sizes are followed by small ones, so bytes left in a kept buffer would have the chance
    // to show.
    const std::vector<std::size_t> sizes = {300, 5, 100000, 40, 0, 70000, 69999, 1, 2000};
    std::uint64_t id = 1;
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        // The pattern starts at a letter that depends on the size, 'o' for 300 (300 % 26 = 14) and
        // 'f' for 5, so text left from the message before differs from the new one.
        std::string method(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            method[i] = static_cast<char>('a' + (i * 7 + size) % 26);
        ASSERT_TRUE(server->sendRaw(TestServer::encodePush(id++, "S.M", payloadBytes(method))));
        RequestHeader payload;
        ASSERT_EQ(receive(&conn, &payload), "");
        EXPECT_EQ(payload.method(), method);
        EXPECT_EQ(payload.id(), 77u);
    }
}

// Requests sent one after another from one thread, growing and shrinking
// past the size whose buffers are kept: each goes out whole, checksum and
// lengths matching its own body.
TEST_F(LoopbackTest, RequestsOfRisingAndFallingSizesGoOutWhole) {
    const std::vector<std::size_t> sizes = {300, 100000, 5, 0, 70000, 40};
    std::uint64_t id = 1;
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        RequestHeader payload;
        // Neighbouring sizes get different letters, for example 'o' for 300 and 'e' for 100000, so
        // a body left from the request before cannot pass for the new one.
        payload.set_method(std::string(size, static_cast<char>('a' + size % 26)));
        ASSERT_EQ(wire::SendRequest(&conn, id, "S.M", &payload), "");
        TestServer::Request request;
        ASSERT_TRUE(server->readRequest(&request));
        EXPECT_EQ(request.id, id++);
        EXPECT_TRUE(request.checksumOk);
        EXPECT_EQ(request.raw, payload.SerializeAsString());
        EXPECT_EQ(request.rawLen, request.raw.size());
        EXPECT_EQ(request.compressedLen, request.compressed.size());
    }
}

TEST_F(LoopbackTest, PrematureEndFailsAndClosesTheConnection) {
    const std::string whole = TestServer::encodePush(1, "S.M", payloadBytes(std::string(300, 'q')));
    // Breaks off after the first byte, in the middle, and one byte before the end, where just the
    // last body byte is missing.
    for (std::size_t cut : {std::size_t(1), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        reconnect();
        ASSERT_TRUE(server->sendRaw(whole.substr(0, cut)));
        server->dropClient();
        RequestHeader payload;
        EXPECT_NE(receive(&conn, &payload), "");
        EXPECT_FALSE(conn.IsValid());
    }
}

// The message arrives in two pieces split at every byte boundary: the
// second piece is sent only once the reader has taken the first one off
// the socket, so the read really sees the split.
TEST_F(LoopbackTest, FrameSplitAtEveryByteBoundaryIsReassembled) {
    const std::string raw = payloadBytes("split");
    const std::string whole = TestServer::encodePush(4, "S.M", raw);
    // Runs from 1 to size - 1, so neither piece is empty.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Starts as a text that is not empty, so the check below cannot pass unless receive really
        // returned success.
        std::string error = "not run";
        RequestHeader payload;
        std::thread reader([&] { error = receive(&conn, &payload); });
        ASSERT_TRUE(server->sendRaw(whole.substr(0, cut)));
        int queued = 1;
        // FIONREAD reports how many bytes wait unread in the client's socket; 0 means that the
        // reader has the first piece. The limit on tries ends the wait if that never happens.
        for (int i = 0; i < 100000 && queued > 0; ++i) {
            ioctl(conn.GetID(), FIONREAD, &queued);
            if (queued > 0) std::this_thread::yield();
        }
        ASSERT_TRUE(server->sendRaw(whole.substr(cut)));
        reader.join();
        EXPECT_EQ(error, "");
        EXPECT_EQ(payload.method(), "split");
    }
}

TEST_F(LoopbackTest, CloseWakesABlockedRead) {
    for (int round = 0; round < 5; ++round) {
        reconnect();
        std::atomic<bool> started{false};
        // Starts as true, so the check below passes only when Read itself returned false.
        bool result = true;
        std::thread reader([&] {
            started = true;
            char byte;
            result = conn.Read(&byte, 1);
        });
        // The flag tells that the thread runs, not that it is already inside Read. Close may come
        // just before or during the read, and both must make it fail; the five rounds vary the
        // timing.
        while (!started)
            std::this_thread::yield();
        conn.Close();
        reader.join();
        EXPECT_FALSE(result);
        EXPECT_FALSE(conn.IsValid());
    }
}

TEST_F(LoopbackTest, WritingToAClosedPeerFailsWithoutSignal) {
    server->dropClient();
    // The first writes can succeed, since they just fill the socket's buffer before the peer's
    // reset is noticed. The loop therefore allows up to 1000 blocks, and a write that raised
    // SIGPIPE would end the whole test run.
    const std::string block(64 * 1024, 'w');
    bool failed = false;
    for (int i = 0; i < 1000 && !failed; ++i)
        failed = !conn.Write(block.data(), block.size());
    EXPECT_TRUE(failed);
    EXPECT_FALSE(conn.IsValid());
}

TEST_F(LoopbackTest, CopiesShareTheConnection) {
    Conn copy(conn);
    EXPECT_EQ(copy.GetID(), conn.GetID());
    // Closing through one copy must be seen by the other, so the copies share the state and not
    // just the descriptor's number.
    copy.Close();
    EXPECT_FALSE(conn.IsValid());
}

TEST(ConnDialTest, RefusesNamesAndUnreachablePorts) {
    Conn conn;
    // The dial takes numeric addresses; a host name is refused instead of being looked up.
    EXPECT_FALSE(conn.DialTCP("localhost", 80, 0.5f, false));
    EXPECT_FALSE(conn.IsValid());
    int port;
    {
        // The server exists just long enough to supply a port number, and its destructor closes
        // the listener before the dial.
        TestServer server;
        port = server.port();
    }
    // Nothing listens any more: the refusal is reported, not a connection.
    EXPECT_FALSE(conn.DialTCP("127.0.0.1", port, 2.0f, true));
    EXPECT_FALSE(conn.IsValid());
}

// A dial that waits for a server holds no lock: Close from another thread
// returns at once and cancels the dial.
TEST(ConnDialTest, CloseDuringADialReturnsAtOnceAndCancelsIt) {
    StalledListener listener;
    Conn conn;
    std::atomic<bool> started{false};
    auto dial = std::async(std::launch::async, [&] {
        started = true;
        // The 20-second limit is far above the 5-second waits below, so a dial that ends within
        // them was ended by Close and not by its own time-out.
        return conn.DialTCP("127.0.0.1", listener.port(), 20.0f, false);
    });
    while (!started)
        std::this_thread::yield();
    // started is set before DialTCP is entered, so the pause gives the dial time to reach its
    // wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Close runs on its own thread so that its duration can be limited. If it does block, the
    // future's destructor waits for it, and the dial's time-out then bounds the failing test.
    auto close = std::async(std::launch::async, [&] { conn.Close(); });
    EXPECT_EQ(close.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "Close waited for the dial";
    EXPECT_EQ(dial.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the dial was not cancelled";
    EXPECT_FALSE(dial.get());
    EXPECT_FALSE(conn.IsValid());
}

// A peer that stops reading: the write gives up after the send time-out
// and closes the connection, so the caller learns the connection is lost.
TEST_F(LoopbackTest, AWriteThePeerNeverTakesTimesOutAndCloses) {
    conn.SetSendTimeout(0.2f);
    // 64 MiB is much more than the socket buffers are expected to hold, and the server never
    // reads, so the write has to wait.
    const std::string block(64u << 20, 'w');
    auto write = std::async(std::launch::async, [&] { return conn.Write(block.data(), block.size()); });
    // Ten seconds is far beyond the 0.2-second time-out. If the write still hangs, Close is called
    // to wake it, because write.get() below would otherwise block the test run.
    if (write.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the write is still blocked";
        conn.Close();
    }
    EXPECT_FALSE(write.get());
    EXPECT_FALSE(conn.IsValid());
}
