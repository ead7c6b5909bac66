/*
 * Keeps entries in a list that fixes the walking order, with one hash map per key kind holding
 * list positions for lookup. Insertions pass through acceptKey(), which settles the key kind, then
 * store(), which updates list, map and reference counts together. Each list element owns one
 * retain on its object, given back when the entry is replaced or removed. Removal detaches the
 * entry first and releases last, so code run by that release meets a consistent dictionary.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

namespace engine {

namespace {
// Built on first use and not released here, so the pointer valueForKey() hands out outlives the
// dictionary it was asked of.
const String* emptyString() {
    static String* s_empty = new String();
    return s_empty;
}
} // namespace

Dictionary::~Dictionary() {
    removeAllObjects();
}

Dictionary* Dictionary::create() {
    return createAutoreleased<Dictionary>();
}

Dictionary* Dictionary::createWithDictionary(const Dictionary* other) {
    Dictionary* d = create();
    if (!other) return d;
    for (const Element& e : other->m_elements) {
        if (other->m_keyType == KeyType::String)
            d->setObject(e.object, e.strKey);
        else
            d->setObject(e.object, e.intKey);
    }
    return d;
}

// The kind outlasts the entries: removing them leaves m_keyType alone, and only copyWithZone()
// sets it back to Undefined.
bool Dictionary::acceptKey(KeyType type) {
    if (m_keyType == KeyType::Undefined) m_keyType = type;
    if (m_keyType != type) {
        ENGINE_ASSERT(false, "this dictionary does not use this kind of key");
        return false;
    }
    return true;
}

void Dictionary::store(Object* object, Iterator existing, Element&& element) {
    // Retaining the new object before releasing the old one keeps an object alive when it is set
    // again under its own key.
    object->retain();
    if (existing != m_elements.end()) {
        Object* old = existing->object;
        existing->object = object;
        old->release();
        return;
    }
    element.object = object;
    m_elements.push_back(std::move(element));
    // List iterators stay valid while other elements come and go, which lets the maps store them.
    // The key is read from the stored element because the parameter has been moved from.
    Iterator it = std::prev(m_elements.end());
    if (m_keyType == KeyType::String)
        m_byString.emplace(it->strKey, it);
    else
        m_byInteger.emplace(it->intKey, it);
}

void Dictionary::setObject(Object* object, const std::string& key) {
    if (!object) {
        ENGINE_ASSERT(false, "Invalid Argument!");
        return;
    }
    if (!acceptKey(KeyType::String)) return;
    auto found = m_byString.find(key);
    Element e;
    e.strKey = key;
    // m_elements.end() tells store() that the key is new; with a found position it swaps only the
    // object and ignores the fresh element.
    store(object, found == m_byString.end() ? m_elements.end() : found->second, std::move(e));
}

void Dictionary::setObject(Object* object, std::intptr_t key) {
    if (!object) {
        ENGINE_ASSERT(false, "Invalid Argument!");
        return;
    }
    if (!acceptKey(KeyType::Integer)) return;
    auto found = m_byInteger.find(key);
    Element e;
    e.intKey = key;
    store(object, found == m_byInteger.end() ? m_elements.end() : found->second, std::move(e));
}

Object* Dictionary::objectForKey(const std::string& key) const {
    if (m_keyType == KeyType::Integer) return nullptr;
    auto found = m_byString.find(key);
    return found == m_byString.end() ? nullptr : found->second->object;
}

Object* Dictionary::objectForKey(std::intptr_t key) const {
    if (m_keyType == KeyType::String) return nullptr;
    auto found = m_byInteger.find(key);
    return found == m_byInteger.end() ? nullptr : found->second->object;
}

const String* Dictionary::valueForKey(const std::string& key) const {
    auto* s = dynamic_cast<const String*>(objectForKey(key));
    return s ? s : emptyString();
}

const String* Dictionary::valueForKey(std::intptr_t key) const {
    auto* s = dynamic_cast<const String*>(objectForKey(key));
    return s ? s : emptyString();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto found = m_byString.find(key);
    if (found == m_byString.end()) return;
    Object* object = found->second->object;
    m_elements.erase(found->second);
    m_byString.erase(found);
    object->release();
}

void Dictionary::removeObjectForKey(std::intptr_t key) {
    auto found = m_byInteger.find(key);
    if (found == m_byInteger.end()) return;
    Object* object = found->second->object;
    m_elements.erase(found->second);
    m_byInteger.erase(found);
    object->release();
}

void Dictionary::removeAllObjects() {
    std::list<Element> old;
    // After the swap the dictionary is already empty, so destructors run by the releases below
    // cannot disturb the entries being walked.
    old.swap(m_elements);
    m_byString.clear();
    m_byInteger.clear();
    for (Element& e : old)
        e.object->release();
}

Array* Dictionary::allKeys() const {
    Array* keys = Array::createWithCapacity(count());
    for (const Element& e : m_elements) {
        if (m_keyType == KeyType::String)
            keys->addObject(String::create(e.strKey));
        else
            keys->addObject(Integer::create(static_cast<int>(e.intKey)));
    }
    return keys;
}

Array* Dictionary::allKeysForObject(const Object* object) const {
    Array* keys = Array::create();
    for (const Element& e : m_elements) {
        if (!e.object->isEqual(object)) continue;
        if (m_keyType == KeyType::String)
            keys->addObject(String::create(e.strKey));
        else
            keys->addObject(Integer::create(static_cast<int>(e.intKey)));
    }
    return keys;
}

Object* Dictionary::copyWithZone(CopyZone* zone) {
    Dictionary* copy = (zone && zone->object) ? dynamic_cast<Dictionary*>(zone->object) : nullptr;
    if (!copy) copy = new Dictionary();
    copy->removeAllObjects();
    // removeAllObjects() keeps the key kind, so a reused target that once held integer keys would
    // otherwise refuse string ones.
    copy->m_keyType = KeyType::Undefined;
    for (const Element& e : m_elements) {
        // Objects that cannot copy themselves are shared.
        Object* element = e.object->copy();
        Object* value = element ? element : e.object;
        if (m_keyType == KeyType::String)
            copy->setObject(value, e.strKey);
        else
            copy->setObject(value, e.intKey);
        // setObject() took its own retain, so the reference from copy() is given up here. A shared
        // object has no such extra reference.
        if (element) element->release();
    }
    return copy;
}

} // namespace engine
