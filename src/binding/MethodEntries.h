/*
 * Turns lists of member names into method table entries. LUNAR_ENTRY stringizes the name and takes
 * the address of the member under that same name, so a script name and its C++ member cannot drift
 * apart. Each block expands to entries separated by commas, with none after the last, so a table
 * puts its own comma between blocks. A class that uses a block must have a member for each name in
 * it, declared or inherited, or the table does not compile.
 */
#pragma once

// Shared blocks of a method table, each binding the members of those names
// as seen from the bound class T (its own, else the inherited one). A class
// lists them after its object entries (ObjectEntries.h) where it has them;
// the common node method set is in src/binding/NodeMethods.h.
#define LUNAR_ENTRY(T, name)                                                                                 \
    { #name, &T::name }

// The action members: the tag as a number, and a step of the action.
#define LUNAR_ACTION_ENTRIES(T) LUNAR_ENTRY(T, getTag), LUNAR_ENTRY(T, setTag), LUNAR_ENTRY(T, Update)

// The spriteScript functions offer shared bodies for these names except initWithSpriteFrame, which
// the bound class has to get elsewhere. Renaming a member here also renames it for scripts.
#define LUNAR_SPRITE_ENTRIES(T)                                                                              \
    LUNAR_ENTRY(T, initWithFile), LUNAR_ENTRY(T, initWithSpriteFrameName),                                   \
        LUNAR_ENTRY(T, initWithSpriteFrame), LUNAR_ENTRY(T, setAntiAlias), LUNAR_ENTRY(T, getColor),         \
        LUNAR_ENTRY(T, setColor), LUNAR_ENTRY(T, setFlipX), LUNAR_ENTRY(T, setFlipY),                        \
        LUNAR_ENTRY(T, isFlipX), LUNAR_ENTRY(T, isFlipY), LUNAR_ENTRY(T, setIsOpacityModifyRGB),             \
        LUNAR_ENTRY(T, getIsOpacityModifyRGB), LUNAR_ENTRY(T, setOpacity), LUNAR_ENTRY(T, getOpacity)

// Of these values only gray has a getter in the block; scripts set the others without a way here
// to read them back.
#define LUNAR_SHADER_ENTRIES(T)                                                                              \
    LUNAR_ENTRY(T, setGray), LUNAR_ENTRY(T, isGray), LUNAR_ENTRY(T, setGlow), LUNAR_ENTRY(T, setHue),        \
        LUNAR_ENTRY(T, setSaturation), LUNAR_ENTRY(T, setLightness)

// LUNAR_SCROLL_ENTRIES also has setEnableLuaTouch, so a table that lists both blocks holds that
// name twice.
#define LUNAR_TOUCH_ENTRIES(T)                                                                               \
    LUNAR_ENTRY(T, setEnableLuaTouch), LUNAR_ENTRY(T, getEnableLuaTouch), LUNAR_ENTRY(T, setLuaTouchName)

// Takes in initWithItems, so a menu class needs a script member of that name besides the six that
// align items.
#define LUNAR_MENU_ENTRIES(T)                                                                                \
    LUNAR_ENTRY(T, initWithItems), LUNAR_ENTRY(T, alignItemsVertically),                                     \
        LUNAR_ENTRY(T, alignItemsVerticallyWithPadding), LUNAR_ENTRY(T, alignItemsHorizontally),             \
        LUNAR_ENTRY(T, alignItemsHorizontallyWithPadding), LUNAR_ENTRY(T, alignItemsInColumns),              \
        LUNAR_ENTRY(T, alignItemsInRows)

// The widest of these blocks. From the touch block it repeats setEnableLuaTouch alone: a class
// that also wants getEnableLuaTouch or setLuaTouchName adds those two by LUNAR_ENTRY.
#define LUNAR_SCROLL_ENTRIES(T)                                                                              \
    LUNAR_ENTRY(T, enableScroll), LUNAR_ENTRY(T, enableAutoBerth), LUNAR_ENTRY(T, setBerthAnchor),           \
        LUNAR_ENTRY(T, setMarginSpace), LUNAR_ENTRY(T, setEnableLuaTouch),                                   \
        LUNAR_ENTRY(T, setVerticalDirection), LUNAR_ENTRY(T, setIsCropDraw), LUNAR_ENTRY(T, setLuaCallback), \
        LUNAR_ENTRY(T, getLuaCallback), LUNAR_ENTRY(T, setLuaCallbackForDrag),                               \
        LUNAR_ENTRY(T, ImmediateMoveTo), LUNAR_ENTRY(T, unfoldMoveTo), LUNAR_ENTRY(T, autoMoveTo),           \
        LUNAR_ENTRY(T, autoMoveBy), LUNAR_ENTRY(T, resetContentLayerPos), LUNAR_ENTRY(T, setBerthScale),     \
        LUNAR_ENTRY(T, getBerthScale), LUNAR_ENTRY(T, setAutoUnfold), LUNAR_ENTRY(T, getBerthNumber),        \
        LUNAR_ENTRY(T, removeChildByIndex), LUNAR_ENTRY(T, clearChildArray),                                 \
        LUNAR_ENTRY(T, removeAllChildrenAndArray), LUNAR_ENTRY(T, refreshChildArray),                        \
        LUNAR_ENTRY(T, setOpposite), LUNAR_ENTRY(T, endInit), LUNAR_ENTRY(T, autoArrange),                   \
        LUNAR_ENTRY(T, setIsElastic), LUNAR_ENTRY(T, getIsElastic)
