/*
 * Turns a parsed object group into Dictionaries and Strings that can be looked up by name. create
 * copies the group's own data and makes one Dictionary for each object, in the order given,
 * merging attributes and properties through createTiledObjectDictionary. objectNamed later
 * searches those merged Dictionaries.
 */
#include "engine/tilemap/TiledObjectGroup.h"

#include "engine/base/String.h"

namespace engine {

Dictionary* createTiledDictionary(const TiledProperties& values) {
    Dictionary* dict = Dictionary::create();
    for (const auto& [key, value] : values)
        dict->setObject(String::create(value), key);
    return dict;
}

// For an object with the attribute name=door and the properties name=exit and locked=1, "name"
// reads door and "locked" reads 1, while the nested Dictionary holds exit and 1.
Dictionary* createTiledObjectDictionary(const TiledObjectInfo& object) {
    Dictionary* dict = createTiledDictionary(object.values);
    // Properties sit beside the attributes unless they share a name: the
    // attribute wins there, and every property stays under "properties".
    for (const auto& [key, value] : object.properties)
        if (key != TiledObjectGroup::kPropertiesKey && !findTiledProperty(object.values, key))
            dict->setObject(String::create(value), key);
    // The loop skips a property that is itself called "properties", so it does not compete for
    // this key; it can still be read inside the nested Dictionary.
    dict->setObject(createTiledDictionary(object.properties), TiledObjectGroup::kPropertiesKey);
    return dict;
}

TiledObjectGroup::TiledObjectGroup() : m_pProperties(new Dictionary()), m_pObjects(new Array()) {}

TiledObjectGroup::~TiledObjectGroup() {
    m_pProperties->release();
    m_pObjects->release();
}

TiledObjectGroup* TiledObjectGroup::create(const TiledObjectGroupInfo& info) {
    auto* group = new TiledObjectGroup();
    group->m_groupName = info.name;
    group->m_offset = info.offset;
    for (const auto& [key, value] : info.properties)
        group->m_pProperties->setObject(String::create(value), key);
    for (const auto& object : info.objects)
        group->m_pObjects->addObject(createTiledObjectDictionary(object));
    // The caller gets no reference of its own and must retain the group to keep it.
    group->autorelease();
    return group;
}

const String* TiledObjectGroup::propertyNamed(const std::string& name) const {
    return dynamic_cast<const String*>(m_pProperties->objectForKey(name));
}

Dictionary* TiledObjectGroup::objectNamed(const std::string& name) const {
    for (unsigned i = 0; i < m_pObjects->count(); ++i) {
        auto* object = static_cast<Dictionary*>(m_pObjects->objectAtIndex(i));
        // This reads the merged Dictionary, so an object without a "name" attribute can be found
        // by a property of that name.
        if (name == object->valueForKey("name")->getCString()) return object;
    }
    return nullptr;
}

} // namespace engine
