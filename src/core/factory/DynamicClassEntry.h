#pragma once

#include "src/core/factory/DynamicClassFactory.h"

#include "engine/base/Object.h"

#include <type_traits>
#include <typeinfo>

// One row of the launch registration table: the class name, its creator,
// and two helpers that let a test check and free what the creator made.
struct DynamicClassEntry {
    const char* name;
    DynamicClassFactory::CreateFunc create;
    // Whether the object is exactly of the entry's class (a creator inherited
    // from a base class makes the base instead).
    bool (*isExactClass)(void* object);
    // Frees an object the creator made: engine objects by their release,
    // plain objects by delete.
    void (*destroy)(void* object);
};

namespace dynamic_class_detail {

template <class T> bool isExactClass(void* object) {
    if constexpr (std::is_polymorphic_v<T>)
        return typeid(*static_cast<T*>(object)) == typeid(T);
    else
        return object != nullptr;
}

template <class T> void destroy(void* object) {
    if constexpr (std::is_base_of_v<engine::Object, T>)
        static_cast<T*>(object)->release();
    else
        delete static_cast<T*>(object);
}

} // namespace dynamic_class_detail

// The table row of a class, registered under its own name.
#define VEK2_DYNAMIC_CLASS_ENTRY(ClassName)                                                                  \
    DynamicClassEntry {                                                                                      \
#ClassName, &ClassName::createDynamicClass, &dynamic_class_detail::isExactClass < ClassName>,        \
            &dynamic_class_detail::destroy < ClassName>                                                      \
    }
