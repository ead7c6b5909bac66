// The loader's animation files (.ani), time lines and action combinations.
#include "src/scene/ZRNLevelLoader.h"

#include "src/scene/ActionParserManager.h"
#include "src/scene/SceneAssert.h"
#include "src/scene/SceneSettings.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/AnimationCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "src/core/config/ConfigXmlFile.h"
#include "src/ui/ActionCache.h"
#include "src/ui/ActionCombin.h"
#include "src/ui/ActionCombinCache.h"
#include "src/ui/lua_Animation.h"

#include <cstring>

namespace {

using XmlNode = rapidxml::xml_node<>;

// A missing node reads as empty text, so callers can pass the result of first_node straight in and
// treat an absent child like an empty one.
std::string textOf(const XmlNode* node) {
    return node ? std::string(node->value(), node->value_size()) : std::string();
}

// rapidxml also lists text and other nodes among the children, so only real elements are collected
// here. A null parent gives an empty list, which lets callers loop over an optional section
// without testing for it first.
std::vector<XmlNode*> elements(XmlNode* parent) {
    std::vector<XmlNode*> out;
    for (XmlNode* child = parent ? parent->first_node() : nullptr; child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element) out.push_back(child);
    return out;
}

engine::FiniteTimeAction* finite(engine::Action* action) {
    return dynamic_cast<engine::FiniteTimeAction*>(action);
}

// The list must hold at least one action, because an empty one would go to Sequence::create as it
// is. A single action is returned itself, without a sequence around it.
engine::FiniteTimeAction* sequenceOf(const std::vector<engine::FiniteTimeAction*>& actions) {
    return actions.size() == 1 ? actions[0] : engine::Sequence::create(actions);
}

// A time-line frame's action: the spawn of its action strings, or a delay
// of its time; null (a failed check) without its two parts.
engine::FiniteTimeAction* frameAction(XmlNode* frame) {
    XmlNode* span = frame->first_node("nodeStatusSpan");
    XmlNode* exported = frame->first_node("ActionExport");
    if (!span || !exported) {
        SCENE_LOADER_ASSERT(false, "time line frame without nodeStatusSpan or ActionExport");
        return nullptr;
    }
    // Each child element of "create" holds one action string. Strings that convert to nothing, or
    // to an action without a finite duration, are dropped, since a sequence can only hold finite
    // ones.
    std::vector<engine::FiniteTimeAction*> actions;
    for (XmlNode* text : elements(exported->first_node("create")))
        if (engine::FiniteTimeAction* action = finite(ActionParserManager::share()->convert(textOf(text))))
            actions.push_back(action);
    // With no usable action the frame still takes up its "Time" as a delay, so the frames after it
    // keep their place in the time line.
    if (actions.empty())
        return engine::DelayTime::create(SceneSettings::toNumber(textOf(span->first_node("Time"))));
    return actions.size() == 1 ? actions[0] : engine::Spawn::create(actions);
}

} // namespace

// The file names come from a different place by version: in version 3 from the first element
// inside "AnimationManager", otherwise from "Animation" directly. A document without the list
// answers true, since nothing failed.
bool ZRNLevelLoader::initAnimation() {
    XmlNode* list = nullptr;
    if (m_nMajorVersion == 3) {
        XmlNode* manager = rootChild("AnimationManager");
        list = manager ? elements(manager).empty() ? nullptr : elements(manager).front() : nullptr;
    } else {
        list = rootChild("Animation");
    }
    bool all = true;
    for (XmlNode* name : elements(list))
        all = loadAnimation(textOf(name)) && all;
    return all;
}

// "walk" and "walk.ani" end up as the same path and so share one entry in the loaded set. That set
// is static, so a file read by one loader is not read again by another until
// forgetLoadedAnimations is called.
bool ZRNLevelLoader::loadAnimation(const std::string& name) {
    std::string path = getResourcePath() + name;
    if (name.find(".ani") == std::string::npos) path += ".ani";
    if (m_setAnimationLoaded.count(path)) return true;
    if (!readAnimationFile(engine::FileUtils::sharedFileUtils()->fullPathForFilename(path),
                           getResourcePath()))
        return false;
    // Only a successful read is recorded; a file that failed is tried again on the next request.
    m_setAnimationLoaded.insert(path);
    return true;
}

// The sheet is looked for beside the file: "fx/fire.ani" gives the folder "fx/", and a path
// without a slash gives an empty one. Unlike loadAnimation, this neither consults nor fills the
// loaded set, so the file is read on every call.
bool ZRNLevelLoader::loadAnimationFromFile(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return readAnimationFile(path, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

// An animation file: its sheet's frames into the frame cache, then each
// animation not cached yet into the animation cache under its element's
// name.
bool ZRNLevelLoader::readAnimationFile(const std::string& path, const std::string& sheetFolder) {
    // The parsed nodes point into this text instead of copying it, so it has to live as long as
    // the document is in use.
    auto text = std::make_unique<std::vector<char>>();
    if (!ConfigXmlFile::load(path, *text)) return false;
    auto document = std::make_unique<rapidxml::xml_document<>>();
    if (!ConfigXmlFile::parseInPlace(*document, *text, path.c_str())) return false;
    XmlNode* root = document->first_node();
    while (root && root->type() != rapidxml::node_element)
        root = root->next_sibling();
    if (!root) return false;
    const rapidxml::xml_attribute<>* sheet = root->first_attribute("SpriteName");
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
    // The sheet has to be in the frame cache before the loop below looks its frames up by name.
    // Without a "SpriteName" attribute, only frames cached earlier can be found.
    if (sheet) {
        const std::string plist = sheetFolder + std::string(sheet->value(), sheet->value_size()) + ".plist";
        frames->addSpriteFramesWithFile(engine::FileUtils::sharedFileUtils()->fullPathForFilename(plist));
    }
    engine::AnimationCache* cache = engine::AnimationCache::sharedAnimationCache();
    for (XmlNode* item : elements(root)) {
        ZRNLevelItemInfo info;
        xmlElementToItemInfo(item, info);
        if (cache->animationByName(info.value("Name"))) continue;
        std::vector<engine::SpriteFrame*> shown;
        // The name of each element inside "Frames" is itself the sprite frame's name. Frames that
        // are not found are left out, which makes the animation shorter but does not fail the
        // file.
        for (XmlNode* frame : elements(item->first_node("Frames")))
            if (engine::SpriteFrame* found = frames->spriteFrameByName(frame->name(), true))
                shown.push_back(found);
        lua_Animation* animation =
            lua_Animation::animationWithFramesEx(shown, SceneSettings::toNumber(info.value("TimePerFrame")));
        if (animation) cache->addAnimation(animation, info.value("ClassName"));
    }
    return true;
}

// Turns each time line of a version 3 or later document into one action and caches it under the
// time line's name. It must run before initActionCombin, which looks these actions up by name.
void ZRNLevelLoader::initAction() {
    if (m_nMajorVersion < 3) return;
    XmlNode* manager = rootChild("ActionManager");
    XmlNode* timeLines = manager ? manager->first_node("TimeLines") : nullptr;
    for (XmlNode* line : elements(timeLines)) {
        XmlNode* value = line->first_node("Value");
        XmlNode* info = value ? value->first_node("ActionTimeLineInfo") : nullptr;
        if (!info) continue;
        std::vector<engine::FiniteTimeAction*> main;
        std::vector<engine::FiniteTimeAction*> group;
        bool groupOpen = false;
        for (XmlNode* frame : elements(info->first_node("Frames"))) {
            // The mere presence of the attribute marks an empty entry; its value is not read.
            if (frame->first_attribute("xsi:nil")) continue;
            engine::FiniteTimeAction* action = frameAction(frame);
            if (!action) continue;
            // Take four frames A, B, C, D where B is "emStart" and D is "emEnd". A and B go to
            // main, C is gathered in group, and D closes it, so the result plays A, B, then C and
            // D repeated.
            switch (stringToRepeatType(textOf(frame->first_node("repeatType")))) {
            case 1:
                main.push_back(action);
                groupOpen = true;
                break;
            case 2:
                group.push_back(action);
                // The closing frame was just added, so the group is never empty here. A large
                // fixed count keeps the repeat a finite action, which the surrounding sequence
                // requires.
                main.push_back(engine::Repeat::create(sequenceOf(group), 99999));
                group.clear();
                groupOpen = false;
                break;
            default:
                (groupOpen ? group : main).push_back(action);
                break;
            }
        }
        if (!main.empty())
            ActionCache::sharedActionCache()->addAction(sequenceOf(main), textOf(info->first_node("Name")));
    }
}

void ZRNLevelLoader::initActionCombin() {
    if (m_nMajorVersion < 3) return;
    XmlNode* manager = rootChild("ActionManager");
    XmlNode* combins = manager ? manager->first_node("ActionCombins") : nullptr;
    ActionCombinCache* cache = ActionCombinCache::sharedActionCache();
    for (XmlNode* entry : elements(combins)) {
        XmlNode* name = entry->first_node("Name");
        XmlNode* items = entry->first_node("items");
        // The first combination cached under a name stays; a later one of the same name is
        // skipped, also when it comes from another scene file.
        if (!name || !items || cache->get(textOf(name))) continue;
        ActionCombin* combination = ActionCombin::action();
        combination->setRepeat(BoolFromString(textOf(entry->first_node("isRepeat")).c_str()) ? 1 : 0);
        for (XmlNode* item : elements(items)) {
            // The cache hands out a copy of its own, which is ours.
            engine::Action* copy = ActionCache::sharedActionCache()->actionByName(
                textOf(item->first_node("ActionTimeLineName")));
            // An item whose time line is not in the action cache is left out, and the combination
            // is still cached with the others.
            if (!copy) continue;
            combination->addItem(textOf(item->first_node("NodeGUID")), copy);
            copy->release();
        }
        cache->add(textOf(name), combination);
    }
}
