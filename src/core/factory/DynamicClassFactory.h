#pragma once

#include <map>
#include <string>

// Makes objects from class names found in configuration and map data. The
// registry is filled at launch and lives until the application exits; the
// objects it creates belong to the caller.
class DynamicClassFactory {
public:
    // A class's static createDynamicClass(): a new, value-initialised object.
    using CreateFunc = void* (*)();

    static DynamicClassFactory* share();
    static void purge();

    // Registers the creator under the class name; a later registration of
    // the name replaces it. An empty name is a failed check.
    void reg(const std::string& name, CreateFunc creator);
    // Registers under an id, replacing an earlier one; a null creator is
    // ignored.
    void reg(int id, CreateFunc creator);

    // A new object of the named class; null for an empty or unknown name.
    void* CreateClass(const std::string& name);
    // As above; an unknown (not empty) name falls back to the second name.
    void* CreateClass(const std::string& name, const std::string& fallback);
    // The creator registered under the id (not called), or null.
    CreateFunc CreateClass(int id);

    bool isRegistered(const std::string& name) const { return m_createByName.count(name) != 0; }
    std::size_t registeredCount() const { return m_createByName.size(); }

private:
    DynamicClassFactory() = default;

    std::map<int, CreateFunc> m_createById;
    std::map<std::string, CreateFunc> m_createByName;
};

// Declares the creator the factory registers for a class.
#define VEK2_DYNAMIC_CLASS(ClassName)                                                                        \
    static void* createDynamicClass() {                                                                      \
        return new ClassName();                                                                              \
    }
