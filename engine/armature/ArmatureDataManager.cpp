/*
 * Holds shared armature and animation descriptions in two lists of name and data pairs, searched
 * from the front. Loading a file reads the skeleton, then the sheet, and only then registers each
 * description and records its names. Those records make a repeated load return early and let a
 * removal forget the file, so that it can be read again.
 */
#include "engine/armature/ArmatureDataManager.h"

#include "engine/armature/SkeletonReader.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <algorithm>

namespace engine {

namespace {
ArmatureDataManager* s_shared = nullptr;

template <class List> auto findByName(List& list, const std::string& name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == name; });
}
} // namespace

ArmatureDataManager* ArmatureDataManager::sharedArmatureDataManager() {
    if (!s_shared) s_shared = new ArmatureDataManager();
    return s_shared;
}

bool ArmatureDataManager::hasSharedArmatureDataManager() {
    return s_shared != nullptr;
}

// Harmless when there is no manager. Pointers from sharedArmatureDataManager dangle afterwards,
// and the next call to it builds an empty one.
void ArmatureDataManager::purge() {
    delete s_shared;
    s_shared = nullptr;
}

ArmatureDataManager::~ArmatureDataManager() = default;

Node* ArmatureDataManager::getEnvironmentNode() const {
    return m_environment.get();
}

void ArmatureDataManager::setEnvironmentNode(Node* node) {
    m_environment.reset(node);
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& png, const std::string& plist,
                                              const std::string& xml) {
    // The skeleton path alone identifies a file; png and plist are not compared, and a match
    // returns before either is used.
    for (const FileRecord& f : m_files)
        if (f.xml == xml) return true;
    SkeletonFile file;
    if (!SkeletonReader::readFile(xml, file)) {
        log("armature: cannot read the skeleton %s", xml.c_str());
        return false;
    }
    // Both reads come before any registration, so a failure leaves the lists as they were and,
    // with no record kept, a later call tries again.
    if (!SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plist, png)) {
        log("armature: cannot read the sheet %s", plist.c_str());
        return false;
    }
    FileRecord record{xml, {}};
    for (ArmatureData& a : file.armatures) {
        // The name is copied first because the next line moves the description's contents away.
        record.names.push_back(a.name);
        addArmatureData(std::make_shared<const ArmatureData>(std::move(a)));
    }
    for (AnimationData& a : file.animations) {
        record.names.push_back(a.name);
        addAnimationData(std::make_shared<const AnimationData>(std::move(a)));
    }
    m_files.push_back(std::move(record));
    return true;
}

void ArmatureDataManager::addArmatureData(std::shared_ptr<const ArmatureData> data) {
    if (!data) return;
    // A replacement keeps its position in the list, and holders of the old shared pointer keep the
    // old data. When appending, std::move is only a cast, so data->name is still readable while
    // the pair copies it, before the pointer is taken.
    auto it = findByName(m_armatures, data->name);
    if (it != m_armatures.end())
        it->second = std::move(data);
    else
        m_armatures.emplace_back(data->name, std::move(data));
}

void ArmatureDataManager::addAnimationData(std::shared_ptr<const AnimationData> data) {
    if (!data) return;
    auto it = findByName(m_animations, data->name);
    if (it != m_animations.end())
        it->second = std::move(data);
    else
        m_animations.emplace_back(data->name, std::move(data));
}

// The caller shares ownership, so the description outlives its removal here or a purge. Null for
// an unknown name.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = findByName(m_armatures, name);
    return it == m_armatures.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimationData> ArmatureDataManager::getAnimationData(const std::string& name) const {
    auto it = findByName(m_animations, name);
    return it == m_animations.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeArmatureData(const std::string& name) {
    auto a = findByName(m_armatures, name);
    if (a != m_armatures.end()) m_armatures.erase(a);
    auto b = findByName(m_animations, name);
    if (b != m_animations.end()) m_animations.erase(b);
    // One matching name forgets the whole file. If it described A and B, removing A leaves B held,
    // and reading the file again restores A and replaces B.
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                 [&](const FileRecord& f) {
                                     return std::find(f.names.begin(), f.names.end(), name) != f.names.end();
                                 }),
                  m_files.end());
}

// The environment node stays set, and sheet frames already added to the sprite frame cache are not
// removed.
void ArmatureDataManager::removeAll() {
    m_armatures.clear();
    m_animations.clear();
    m_files.clear();
}

} // namespace engine
