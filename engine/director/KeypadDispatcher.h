#pragma once

#include "engine/base/Object.h"

#include <vector>

namespace engine {

class KeypadDelegate;

enum KeypadMSGType { kTypeBackClicked = 1, kTypeMenuClicked };

// Hands key presses to the registered delegates in registration order. The
// delegates are not retained: a delegate removes itself before it goes.
// Additions and removals during a dispatch take effect when it ends.
class KeypadDispatcher : public Object {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher() override = default;

    // A delegate is registered at most once.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    unsigned getDelegateCount() const { return static_cast<unsigned>(m_delegates.size()); }

    // Answers whether any delegate received the key.
    bool dispatchKeypadMSG(KeypadMSGType type);

private:
    void forceAddDelegate(KeypadDelegate* delegate);
    void forceRemoveDelegate(KeypadDelegate* delegate);

    std::vector<KeypadDelegate*> m_delegates;
    std::vector<std::pair<KeypadDelegate*, bool>> m_pending; // delegate, add
    bool m_bLocked = false;
};

} // namespace engine
