#pragma once

#include "engine/armature/ArmatureData.h"
#include "engine/base/Object.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Node;

// The armature and animation descriptions by name, read from skeleton
// files (FORMAT.md), with the sprite sheets their sprite displays use.
class ArmatureDataManager {
public:
    static ArmatureDataManager* sharedArmatureDataManager();
    // Whether the shared manager exists (purging does not create it).
    static bool hasSharedArmatureDataManager();
    static void purge();

    ArmatureDataManager() = default;
    ~ArmatureDataManager();
    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    // Reads the skeleton file and adds the sheet's frames (texture `png`)
    // to the sprite frame cache. A file read before is not read again.
    // False, with a log line, when the skeleton or the sheet cannot be
    // read; nothing is added then.
    bool addArmatureFileInfo(const std::string& png, const std::string& plist, const std::string& xml);
    // Adds descriptions directly (a name already held is replaced).
    void addArmatureData(std::shared_ptr<const ArmatureData> data);
    void addAnimationData(std::shared_ptr<const AnimationData> data);

    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;
    // Drops the armature and the animation of that name, and forgets the
    // skeleton files that described them as read.
    void removeArmatureData(const std::string& name);
    void removeAll();

    // The node armature displays are placed relative to; a weak reference.
    Node* getEnvironmentNode() const;
    void setEnvironmentNode(Node* node);

    size_t armatureCount() const { return m_armatures.size(); }

private:
    struct FileRecord {
        std::string xml;
        std::vector<std::string> names;
    };
    std::vector<std::pair<std::string, std::shared_ptr<const ArmatureData>>> m_armatures;
    std::vector<std::pair<std::string, std::shared_ptr<const AnimationData>>> m_animations;
    std::vector<FileRecord> m_files;
    WeakRef<Node> m_environment;
};

} // namespace engine
