/*
 * Answers queries about one event and creates its instances, working on state kept in SystemCore.
 * The handle's address is the key: withDescription finds the matching entry and runs the operation
 * on it. Null output pointers are refused before any lookup.
 */
#include "platform/studio/EventDescription.h"

#include "platform/studio/SystemCore.h"

namespace studio {

namespace {

// An address missing from core.descriptions gives ERR_INVALID_HANDLE without running f, so the
// getters leave their output untouched.
template <class F> Result withDescription(EventDescription* description, F&& f) {
    return withCore(description, [&](SystemCore& core, auto&) {
        auto it = core.descriptions.find(description);
        return it == core.descriptions.end() ? ERR_INVALID_HANDLE : f(core, it->second);
    });
}

} // namespace

Result EventDescription::createInstance(EventInstance** instance) {
    if (!instance) return ERR_INVALID_PARAM;
    *instance = nullptr;
    // The output was set to null beforehand, so a failed lookup does not leave the caller with a
    // stale pointer.
    return withDescription(this, [&](SystemCore& core, DescriptionState&) {
        *instance = core.createInstance(this);
        return OK;
    });
}

Result EventDescription::getID(Guid* id) {
    if (!id) return ERR_INVALID_PARAM;
    return withDescription(this, [&](SystemCore&, DescriptionState& state) {
        *id = state.event.id;
        return OK;
    });
}

Result EventDescription::getPath(std::string* path) {
    if (!path) return ERR_INVALID_PARAM;
    return withDescription(this, [&](SystemCore&, DescriptionState& state) {
        *path = state.event.path;
        return OK;
    });
}

Result EventDescription::getLength(int* lengthMs) {
    if (!lengthMs) return ERR_INVALID_PARAM;
    return withDescription(this, [&](SystemCore&, DescriptionState& state) {
        *lengthMs = state.event.lengthMs;
        return OK;
    });
}

Result EventDescription::isLooping(bool* looping) {
    if (!looping) return ERR_INVALID_PARAM;
    return withDescription(this, [&](SystemCore&, DescriptionState& state) {
        *looping = state.event.loop;
        return OK;
    });
}

Result EventDescription::getInstanceCount(int* count) {
    if (!count) return ERR_INVALID_PARAM;
    return withDescription(this, [&](SystemCore& core, DescriptionState&) {
        int n = 0;
        // No counter is kept, so this walks the instances of all descriptions and takes time in
        // proportion to them. With three instances, two of them from this description, the answer
        // is 2.
        for (const auto& entry : core.instances)
            if (entry.second.description == this) ++n;
        *count = n;
        return OK;
    });
}

} // namespace studio
