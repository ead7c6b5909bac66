#pragma once

// The one place the engine includes the OpenGL ES 2.0 headers.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
