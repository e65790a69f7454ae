# The WebAssembly build's libraries: the same targets Dependencies.cmake
# makes, over the static libraries scripts/web/build-deps builds from
# Debian's sources into REACH_WEB_DEPS.
set(REACH_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "scripts/web/build-deps output")
set(_deps "${REACH_WEB_DEPS}")
if(NOT EXISTS "${_deps}/lib/libtinygltf.a")  # the last one built
  message(FATAL_ERROR "no web libraries in ${_deps}: run scripts/web/build-deps first")
endif()

# yaml-cpp throws, and the engine catches; the libraries are built with it too.
add_compile_options(-fexceptions)
# clang 14 finds coroutines in <experimental/coroutine> (platform/coroutine.h)
# and warns that a later clang won't; this toolchain's libc++ has no other.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Third-party headers warn under clang as system headers never do.
foreach(dir . bullet recastnavigation stb SDL2 imgui)
  include_directories(SYSTEM "${_deps}/include/${dir}")
endforeach()

function(reach_web_library target)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES;DEFINES;LINK" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${arg_LIBS})
    list(APPEND libs "${_deps}/lib/lib${lib}.a")
  endforeach()
  set(includes)
  foreach(dir ${arg_INCLUDES})
    list(APPEND includes "${_deps}/include/${dir}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs};${arg_LINK}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

reach_web_library(glm::glm INCLUDES .)
reach_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES .)
reach_web_library(yaml-cpp LIBS yaml-cpp INCLUDES .)
reach_web_library(fmt::fmt LIBS fmt INCLUDES .)
reach_web_library(CLI11::CLI11 INCLUDES .)
reach_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES SDL2)
reach_web_library(TinyGLTF::TinyGLTF LIBS tinygltf INCLUDES . stb)
reach_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
reach_web_library(PkgConfig::IMGUI LIBS imgui INCLUDES imgui)
reach_web_library(PkgConfig::STB INCLUDES stb)
# The browser's WebGL 2 is OpenGL ES 3; cmake/web/include has the one libepoxy
# call the window makes.
reach_web_library(PkgConfig::EPOXY)
set_target_properties(PkgConfig::EPOXY PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/web/include")
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  reach_web_library(recast::${lib} LIBS ${lib} INCLUDES recastnavigation)
endforeach()
