#pragma once

#include <cstddef>
#include <cstdint>

// The forbidden-word dictionary behind the keyword filter: UTF-8 words in
// five size classes (1, 2, 3, 4, 5 and more characters) of hashed buckets,
// all memory taken from one chunk allocator and released at once.

struct fkw_dict;

// One word found in a text: its length and a zero-terminated copy.
struct fkw_word {
    std::size_t length;
    char* bytes;
    fkw_word* next;
};

// The words found by one scan, in the order found.
struct fkw_word_list {
    fkw_word* first;
    fkw_word* last;
    std::size_t count;
    struct fkw_chunk_allocator* allocator;
};

// Bytes of the UTF-8 character that starts with this byte (1 to 6).
int get_mblen(unsigned char first);
// Characters in a byte string, counted by their first bytes.
int get_word_size(const char* bytes, std::size_t length);
// h = h * 31 + byte over the bytes, from 0, in 32 bits.
uint32_t create_hash_key(const char* bytes, std::size_t length);

fkw_dict* fkw_dict_array_init(int buckets);
// Adds every line of the file (in pieces of at most 62 bytes); false when
// the file cannot be opened.
bool fkw_load_dict(fkw_dict* dict, const char* path);
// Adds one word; an empty word is not added.
void fkw_add_dict_word(fkw_dict* dict, const char* bytes, std::size_t length);
bool fkw_dict_search_word(const fkw_dict* dict, const char* bytes, std::size_t length);
// Every dictionary word of 2 to 5 characters found anywhere in the text.
fkw_word_list* fkw_full_seg(const char* text, std::size_t length, const fkw_dict* dict);
void fkw_free_word_list(fkw_word_list* list);
void fkw_free_dict(fkw_dict* dict);
