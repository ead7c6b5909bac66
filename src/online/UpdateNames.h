#pragma once

#include <string>

// Names that an update server sends stay inside the folder they are
// installed under: a name is accepted only when it is not empty, not
// absolute, holds no backslash and no ".." (or empty) path component.
bool isConfinedUpdateName(const std::string& name);
