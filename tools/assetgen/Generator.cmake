# The asset generator and the build step that runs it. Included by this
# folder's CMakeLists.txt; asset_root_dir is set there.
pkg_check_modules(ASSETGEN_FT REQUIRED IMPORTED_TARGET cairo-ft freetype2)
find_package(Threads REQUIRED)

# The game font: Debian's free display font, shipped as "Caribbean".
set(MORVANE_FONT_SOURCE /usr/share/fonts/opentype/lobster/lobster.otf CACHE FILEPATH
    "Font file copied to assets/fonts/Caribbean.otf")

# The painters, the synthesiser and the file writer, as a library so the
# benchmark can time them without the command line.
add_library(morvane_assetgen STATIC
  Generate.cpp
  Paint.cpp
  Themes.cpp
  Graphics.cpp
  Lobby.cpp
  Machines.cpp
  PayTables.cpp
  Sound.cpp
  WebIcons.cpp
)
target_include_directories(morvane_assetgen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_assetgen PUBLIC
  morvane_asset_manifest morvane_machine_data
  PkgConfig::CAIRO PkgConfig::ASSETGEN_FT PkgConfig::SDL2)

add_executable(assetgen main.cpp)
target_link_libraries(assetgen PRIVATE morvane_assetgen Threads::Threads)

if(MORVANE_ASSETS_ROOT)
  # Another build's tree is used as it is: nothing to generate here.
  add_custom_target(morvane_assets)
else()
  # The stamp lives in the tree it vouches for: deleting assets/ regenerates it.
  set(assets_stamp ${CMAKE_BINARY_DIR}/assets/.assetgen-stamp)
  # Reruns only when the generator (which holds all the art, sound and data
  # it draws from) or the font changes.
  add_custom_command(
    OUTPUT ${assets_stamp}
    COMMAND assetgen --out ${CMAKE_BINARY_DIR} --font ${MORVANE_FONT_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E touch ${assets_stamp}
    DEPENDS assetgen ${MORVANE_FONT_SOURCE}
    COMMENT "Generating pictures, sounds and the font into assets/"
    VERBATIM)
  add_custom_target(morvane_assets ALL DEPENDS ${assets_stamp})
endif()
