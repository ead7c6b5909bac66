#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace engine {

class Array;
class String;

// A retaining map from keys to objects, walked in insertion order. Its keys
// are all strings or all integers: the first insertion decides, and a key
// of the other kind is refused. Setting an existing key replaces the object
// in place (the key keeps its position).
class Dictionary : public Object {
public:
    enum class KeyType { Undefined, String, Integer };

    struct Element {
        std::string strKey;
        std::intptr_t intKey = 0;
        Object* object = nullptr;
    };

    Dictionary() = default;
    ~Dictionary() override;

    static Dictionary* create();
    // A new dictionary holding the entries of other (objects retained again).
    static Dictionary* createWithDictionary(const Dictionary* other);
    bool init() { return true; }

    KeyType keyType() const { return m_keyType; }
    unsigned count() const { return static_cast<unsigned>(m_elements.size()); }

    void setObject(Object* object, const std::string& key);
    void setObject(Object* object, std::intptr_t key);
    Object* objectForKey(const std::string& key) const;
    Object* objectForKey(std::intptr_t key) const;
    // The String under key, or an empty String when missing or not a String.
    const String* valueForKey(const std::string& key) const;
    const String* valueForKey(std::intptr_t key) const;

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(std::intptr_t key);
    void removeAllObjects();

    // The keys in insertion order, as String or Integer objects.
    Array* allKeys() const;
    // The keys whose object isEqual to object.
    Array* allKeysForObject(const Object* object) const;

    // f(const Element&) in insertion order, over a snapshot (the dictionary
    // may change during the walk; removed entries are still visited).
    template <class F> void forEach(F&& f) const {
        std::list<Element> snapshot = m_elements;
        for (const Element& e : snapshot)
            e.object->retain();
        for (const Element& e : snapshot)
            f(e);
        for (const Element& e : snapshot)
            e.object->release();
    }

    Object* copyWithZone(CopyZone* zone) override;

private:
    using Iterator = std::list<Element>::iterator;
    bool acceptKey(KeyType type);
    void store(Object* object, Iterator existing, Element&& element);

    KeyType m_keyType = KeyType::Undefined;
    std::list<Element> m_elements;
    std::unordered_map<std::string, Iterator> m_byString;
    std::unordered_map<std::intptr_t, Iterator> m_byInteger;
};

} // namespace engine
