/*
 * Keeps a dictionary of words and lists the dictionary words that occur in a text. Words are filed
 * by their number of characters and a hash of their bytes, and fkw_full_seg slides a window over
 * the text and looks up the runs of characters that start at each position. The dictionary and
 * each word list draw on a chunk allocator of their own, so a result stays valid after the text or
 * the dictionary is gone.
 */
#include "src/core/config/FilterKeyWordsDict.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

// A linked list of blocks handing out aligned pieces; freed all at once.
struct fkw_chunk_allocator {
    struct Block {
        Block* next;
        std::size_t used;
        std::size_t size;
    };
    Block* head = nullptr;

    void* allocate(std::size_t bytes) {
        constexpr std::size_t align = alignof(std::max_align_t);
        // Rounds up to the strictest alignment, so with 16 a request of 20 bytes takes 32 and the
        // next piece starts aligned too.
        bytes = (bytes + align - 1) / align * align;
        // Only the newest block is tried; room left in older ones is not used again. The used
        // count never exceeds the size, so the subtraction cannot wrap.
        if (!head || head->size - head->used < bytes) {
            constexpr std::size_t header = (sizeof(Block) + align - 1) / align * align;
            std::size_t size = bytes > 16384 ? bytes : 16384;
            auto* block = static_cast<Block*>(std::malloc(header + size));
            if (!block) throw std::bad_alloc();
            block->next = head;
            // Both counts include the header, so they are offsets from the start of the block.
            block->used = header;
            block->size = header + size;
            head = block;
        }
        void* piece = reinterpret_cast<char*>(head) + head->used;
        head->used += bytes;
        return piece;
    }

    ~fkw_chunk_allocator() {
        while (head) {
            Block* next = head->next;
            std::free(head);
            head = next;
        }
    }
};

namespace {

// Standard-library containers drawing from a chunk allocator; nothing is
// given back before the whole allocator goes.
template <class T> struct ChunkAllocator {
    using value_type = T;
    fkw_chunk_allocator* chunks;
    explicit ChunkAllocator(fkw_chunk_allocator* c) : chunks(c) {}
    // std::map rebinds its allocator to an internal node type; this conversion carries the chunk
    // pointer across.
    template <class U> ChunkAllocator(const ChunkAllocator<U>& other) : chunks(other.chunks) {}
    T* allocate(std::size_t n) { return static_cast<T*>(chunks->allocate(n * sizeof(T))); }
    void deallocate(T*, std::size_t) {}
    template <class U> bool operator==(const ChunkAllocator<U>& o) const { return chunks == o.chunks; }
};

// Words with the same full hash form a list through next.
struct DictWord {
    std::size_t length;
    const char* bytes;
    DictWord* next;
};

using Bucket =
    std::map<uint32_t, DictWord*, std::less<uint32_t>, ChunkAllocator<std::pair<const uint32_t, DictWord*>>>;

constexpr int kSizeClasses = 5;
constexpr int kMaxWindow = 5;
constexpr std::size_t kMaxPiece = 62;

char* copyBytes(fkw_chunk_allocator* chunks, const char* bytes, std::size_t length) {
    auto* copy = static_cast<char*>(chunks->allocate(length + 1));
    std::memcpy(copy, bytes, length);
    copy[length] = '\0';
    return copy;
}

int sizeClass(int wordSize) {
    // Words of 1 to 4 characters use classes 0 to 3, and longer ones share class 4. The size must
    // be at least 1, which holds because empty words are turned away before this.
    return (wordSize >= kSizeClasses ? kSizeClasses : wordSize) - 1;
}

} // namespace

struct fkw_dict {
    fkw_chunk_allocator chunks;
    int buckets = 0;
    Bucket* table = nullptr; // kSizeClasses * buckets

    Bucket& bucket(int wordSize, uint32_t hash) const {
        // With 100 buckets, a word of 2 characters and hash 257 lands at 1 * 100 + 57 = 157. The
        // map found there is keyed by the full hash, so words that merely share a remainder stay
        // apart.
        return table[sizeClass(wordSize) * buckets + static_cast<int>(hash % static_cast<uint32_t>(buckets))];
    }
};

// Takes the length from a UTF-8 lead byte, including the old forms of five and six bytes. Stray
// continuation bytes count as 1, and the result is never 0, so loops that step by it always
// advance.
int get_mblen(unsigned char first) {
    if (first < 192 || first >= 254) return 1;
    if (first < 224) return 2;
    if (first < 240) return 3;
    if (first < 248) return 4;
    if (first < 252) return 5;
    return 6;
}

int get_word_size(const char* bytes, std::size_t length) {
    int size = 0;
    for (std::size_t i = 0; i < length; i += get_mblen(static_cast<unsigned char>(bytes[i])))
        ++size;
    return size;
}

uint32_t create_hash_key(const char* bytes, std::size_t length) {
    uint32_t hash = 0;
    // The sum wraps at 32 bits, and "ab" gives 97 * 31 + 98 = 3105. The cast keeps the result the
    // same whether char is signed or not.
    for (std::size_t i = 0; i < length; ++i)
        hash = hash * 31u + static_cast<unsigned char>(bytes[i]);
    return hash;
}

fkw_dict* fkw_dict_array_init(int buckets) {
    // Keeps the remainder in bucket from dividing by zero.
    if (buckets < 1) buckets = 1;
    auto* dict = new fkw_dict();
    dict->buckets = buckets;
    const int count = kSizeClasses * buckets;
    dict->table = static_cast<Bucket*>(dict->chunks.allocate(sizeof(Bucket) * count));
    // The maps are built in raw chunk memory and their destructors do not run. Their nodes also
    // come from the chunks, so everything goes when the dictionary is deleted.
    for (int i = 0; i < count; ++i)
        new (&dict->table[i]) Bucket(ChunkAllocator<int>(&dict->chunks));
    return dict;
}

void fkw_add_dict_word(fkw_dict* dict, const char* bytes, std::size_t length) {
    if (!dict || !bytes || length == 0) return;
    const uint32_t hash = create_hash_key(bytes, length);
    auto* word = static_cast<DictWord*>(dict->chunks.allocate(sizeof(DictWord)));
    word->length = length;
    word->bytes = copyBytes(&dict->chunks, bytes, length);
    // A new hash starts with a null head, which ends the list of its first word. Duplicates are
    // not looked for; a second copy is simply put in front.
    DictWord*& head = dict->bucket(get_word_size(bytes, length), hash)[hash];
    word->next = head;
    head = word;
}

bool fkw_load_dict(fkw_dict* dict, const char* path) {
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return false;
    char piece[kMaxPiece];
    for (;;) {
        std::size_t used = 0;
        int c = EOF;
        // A piece ends at a newline or after 62 bytes, so a longer line yields several words: 100
        // bytes give one of 62 and one of 38.
        while (used < kMaxPiece && (c = std::fgetc(file)) != EOF) {
            piece[used++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        if (used == 0) break;
        std::size_t length = 0;
        // Stops at the first "\r" or "\n", which handles both line endings. Blank lines end up
        // with length 0 and are ignored by fkw_add_dict_word.
        while (length < used && piece[length] != '\r' && piece[length] != '\n')
            ++length;
        fkw_add_dict_word(dict, piece, length);
    }
    std::fclose(file);
    return true;
}

bool fkw_dict_search_word(const fkw_dict* dict, const char* bytes, std::size_t length) {
    if (!dict || length == 0) return false;
    const uint32_t hash = create_hash_key(bytes, length);
    const Bucket& bucket = dict->bucket(get_word_size(bytes, length), hash);
    auto it = bucket.find(hash);
    if (it == bucket.end()) return false;
    for (const DictWord* word = it->second; word; word = word->next) {
        // Different words can share a hash, so the bytes decide.
        if (word->length == length && std::memcmp(word->bytes, bytes, length) == 0) return true;
    }
    return false;
}

namespace {

void append(fkw_word_list* list, const char* bytes, std::size_t length) {
    auto* word = static_cast<fkw_word*>(list->allocator->allocate(sizeof(fkw_word)));
    word->length = length;
    word->bytes = copyBytes(list->allocator, bytes, length);
    word->next = nullptr;
    // Appending at the end keeps the words in the order in which they were found.
    if (list->last)
        list->last->next = word;
    else
        list->first = word;
    list->last = word;
    ++list->count;
}

// Checks the words of 2 up to 5 characters that start at the first of the
// given character offsets.
void checkStart(const char* text, const std::size_t* starts, int characters, fkw_word_list* list,
                const fkw_dict* dict) {
    for (int size = 2; size <= characters; ++size) {
        // Entry number size is where the last character of the word ends: with offsets 0, 3 and 6,
        // two characters span 6 bytes.
        const std::size_t length = starts[size] - starts[0];
        if (fkw_dict_search_word(dict, text + starts[0], length)) append(list, text + starts[0], length);
    }
}

} // namespace

fkw_word_list* fkw_full_seg(const char* text, std::size_t length, const fkw_dict* dict) {
    // A list is returned even for null input, and the caller must release it with
    // fkw_free_word_list.
    auto* list = new fkw_word_list{nullptr, nullptr, 0, new fkw_chunk_allocator()};
    if (!text || !dict) return list;
    // The offsets of the window's characters; entry k + 1 is where
    // character k ends. A character cut off by the end of the text ends there.
    std::size_t window[kMaxWindow + 1];
    int held = 0;
    std::size_t at = 0;
    while (at < length) {
        std::size_t next = at + get_mblen(static_cast<unsigned char>(text[at]));
        if (next > length) next = length;
        // Only the first character sets this entry; later the shift below leaves the right start
        // in place.
        if (held == 0) window[0] = at;
        window[++held] = next;
        at = next;
        if (held == kMaxWindow) {
            checkStart(text, window, kMaxWindow, list, dict);
            // Drops the first character after its words were checked. For "abcdef" the full window
            // covers the starts at a and b, and the loop after the scan handles c to f with the
            // shorter runs that remain.
            for (int k = 0; k < kMaxWindow; ++k)
                window[k] = window[k + 1];
            --held;
        }
    }
    for (int start = 0; start < held; ++start)
        checkStart(text, window + start, held - start, list, dict);
    return list;
}

void fkw_free_word_list(fkw_word_list* list) {
    if (!list) return;
    // The words and their bytes live in this allocator, so pointers taken from the list end here.
    delete list->allocator;
    delete list;
}

void fkw_free_dict(fkw_dict* dict) {
    delete dict;
}
