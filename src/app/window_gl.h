#pragma once
// GL helpers of the window: which shading language the context speaks, and
// programs built from one shader source for both. The renderer's shaders are
// written in the subset OpenGL ES 3.0 and OpenGL 3.3 core share; only the
// first lines differ, chosen once the context exists.

#include <string>

namespace reach::app {

// True when the current context is OpenGL ES (a phone's API).
bool ContextIsEs();

// "#version 300 es" with default precisions, or "#version 330 core".
const char* ShaderHeader();

// A linked program from vertex and fragment bodies (without a version line);
// 0, with the compiler's log in `error`, when either stage fails.
unsigned BuildProgram(const char* vertex_body, const char* fragment_body, std::string& error);

}  // namespace reach::app
