#pragma once

#include "src/binding/LunarUserdata.h"

#include <lua.hpp>

#include <string>

namespace engine {
class ClippingNode;
class DrawNode;
class Node;
class Sprite;
} // namespace engine
class HXBlockTouchLayer;

// The tutorial overlay: a mask with a circular hole over one node of the
// screen, a framing animation and a finger on it, a prompt box and the
// battle message. The service has only class-level state; scripts drive
// it through the seven "KGuide_" globals. It holds a reference to every
// node it keeps, so a screen left without "KGuide_CleanAll" leaves it
// nothing freed to touch.
class lua_BeginnersGuide {
public:
    lua_BeginnersGuide() = delete;

    // Registers the seven globals (on every new main state, letting go of
    // the overlay the state before made).
    static void init(lua_State* L);

    static void SetHighlight(engine::Node* node, float scale, float fingerX, float fingerY,
                             float fingerScaleX, float rotation, int zOrder);
    static void RemoveHighlight();
    static void ShowPromptBox(engine::Node* node, float scale);
    static void DeletePromptBox();
    static void ShowBattleMessage(const std::string& text, float xRate, float yRate);
    static void DeleteBattleMessage();
    // Lets go of every node (nodes in a scene stay there).
    static void CleanAll();

    static HXBlockTouchLayer* maskLayer() { return m_pMaskLayer; }
    static engine::ClippingNode* clipNode() { return m_pClipNode; }
    static engine::Node* stencil() { return m_pS9Stencil; }
    static engine::Node* frame() { return m_pS9Frame; }
    static engine::Sprite* finger() { return m_pFinger; }
    static engine::Node* promptBox() { return m_pS9PromptBox; }

private:
    static void buildOverlay();
    static engine::Sprite* createFinger();
    static engine::Node* createTooltip();
    static void calculatePosForHightlight(engine::Node* node);

    static HXBlockTouchLayer* m_pMaskLayer;
    static engine::ClippingNode* m_pClipNode;
    static engine::Node* m_pS9Stencil;
    static engine::Node* m_pS9Frame;
    static engine::Sprite* m_pFinger;
    static engine::Node* m_pS9PromptBox;
};

// The native object of the script object a global holds, when it is an
// engine object of class T; null otherwise. The stack is left as it was.
template <class T> T* getLunarObjectFromGlobal(lua_State* L, const char* name) {
    if (!L) return nullptr;
    lua_getglobal(L, name);
    T* object = dynamic_cast<T*>(getLunarEngineObject(L, -1));
    lua_pop(L, 1);
    return object;
}
