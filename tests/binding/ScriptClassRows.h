#pragma once

#include <string>
#include <vector>

// The method names of every script class, as the script API defines them:
// one row per group of classes sharing their names, the shared blocks as
// flags. The registrar tests compare what each registered class table holds
// with this data.
namespace script_api {

using Names = std::vector<std::string>;

enum Block : unsigned {
    kObject = 1u << 0,
    kNode = 1u << 1,
    kSprite = 1u << 2,
    kShader = 1u << 3,
    kTouch = 1u << 4,
    kMenu = 1u << 5,
    kScroll = 1u << 6,
    kAction = 1u << 7,
};

struct ClassRow {
    Names classes;
    unsigned blocks;
    Names names;
};

// What a class's own definition adds to its row, and the names of its row
// whose members are still to come (their services land with other parts of
// the system); both empty for most classes.
struct ClassAmendment {
    std::string className;
    Names added;
    Names toCome;
};

const std::vector<ClassRow>& classRows();
const std::vector<ClassAmendment>& classAmendments();

// The names of a block, in its order.
Names blockNames(Block block);

// The full set of method names a class's table holds: its row's blocks and
// names, what its own definition adds, less what is still to come. Empty
// with found false for a class without row.
Names expectedMethods(const std::string& className, bool& found);

} // namespace script_api
