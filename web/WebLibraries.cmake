# The browser build's libraries, as the targets the desktop build's folders
# link: SDL2 and its companions built by scripts/web-deps.sh into
# MORVANE_WEB_DEPS, and nlohmann-json's headers from the system.
set(MORVANE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Install prefix of the browser build's libraries (scripts/web-deps.sh)")
set(web_lib ${MORVANE_WEB_DEPS}/lib)
foreach(lib SDL2_ttf SDL2_image SDL2_mixer SDL2 freetype)
  if(NOT EXISTS ${web_lib}/lib${lib}.a)
    message(FATAL_ERROR "${web_lib}/lib${lib}.a missing: run scripts/web-deps.sh first (make web does)")
  endif()
endforeach()

# By path, not -lSDL2: that would make em++ reach for its own SDL port.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${MORVANE_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES
    "${web_lib}/libSDL2_ttf.a;${web_lib}/libfreetype.a;${web_lib}/libSDL2_image.a;${web_lib}/libSDL2_mixer.a;${web_lib}/libSDL2.a")

# The header-only libraries, nlohmann-json and CLI11, from the system: only
# their folders, as the rest of /usr/include is the host's and must not be
# seen by the wasm compiler.
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(folder nlohmann CLI)
  if(NOT EXISTS ${web_include}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${web_include}/${folder} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_include})
# find_package(CLI11) in app/ finds this stand-in for the system's package file.
set(web_packages ${CMAKE_BINARY_DIR}/web-packages)
file(WRITE ${web_packages}/CLI11Config.cmake
  "if(NOT TARGET CLI11::CLI11)\n"
  "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
  "  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_include})\n"
  "endif()\n")
set(CLI11_DIR ${web_packages} CACHE PATH "" FORCE)

# The JSON reader reports bad input by throwing; em++ would otherwise abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# -O2: a little smaller a wasm than -O3; the drawing code keeps -O3
# (web/CMakeLists.txt). With this emscripten, -Os builds a page whose
# renderer crashes at start.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
