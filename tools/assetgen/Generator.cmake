# The asset generator and the build step that runs it. Included by this
# folder's CMakeLists.txt; asset_root_dir is set there.
pkg_check_modules(ASSETGEN_FT REQUIRED IMPORTED_TARGET cairo-ft freetype2)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
find_package(Threads REQUIRED)

# The game font: Debian's free display font, shipped as "Caribbean".
set(MORVANE_FONT_SOURCE /usr/share/fonts/opentype/lobster/lobster.otf CACHE FILEPATH
    "Font file copied to assets/fonts/Caribbean.otf")
# The General MIDI instrument bank the music and effects are rendered with:
# Debian's small one (6 MB, loads in a fifth of a second per sound).
set(MORVANE_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2 CACHE FILEPATH
    "General MIDI SoundFont the sounds are rendered with")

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
  Compose.cpp
  Effects.cpp
  Master.cpp
  Music.cpp
  Render.cpp
  WebIcons.cpp
)
target_include_directories(morvane_assetgen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_assetgen PUBLIC
  morvane_asset_manifest morvane_machine_data
  PkgConfig::CAIRO PkgConfig::ASSETGEN_FT PkgConfig::SDL2 PkgConfig::FLUIDSYNTH)
target_compile_definitions(morvane_assetgen PRIVATE MORVANE_SOUNDFONT="${MORVANE_SOUNDFONT}")

add_executable(assetgen main.cpp)
target_link_libraries(assetgen PRIVATE morvane_assetgen Threads::Threads)

if(MORVANE_ASSETS_ROOT)
  # Another build's tree is used as it is: nothing to generate here.
  add_custom_target(morvane_assets)
else()
  # The stamp lives in the tree it vouches for: deleting assets/ regenerates it.
  set(assets_stamp ${CMAKE_BINARY_DIR}/assets/.assetgen-stamp)
  # Reruns only when the generator (which holds all the art, sound and data
  # it draws from), the machine catalog (whose pay tables and lines the
  # pay-table pages draw), the font or the SoundFont changes; finished sounds
  # are kept by content hash in assetgen-cache/, so a change to a picture
  # does not render the music again.
  file(GLOB assetgen_catalog CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/machines/catalog/*.json)
  add_custom_command(
    OUTPUT ${assets_stamp}
    COMMAND assetgen --out ${CMAKE_BINARY_DIR} --font ${MORVANE_FONT_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E touch ${assets_stamp}
    DEPENDS assetgen ${MORVANE_FONT_SOURCE} ${MORVANE_SOUNDFONT} ${assetgen_catalog}
    COMMENT "Generating pictures, sounds and the font into assets/"
    VERBATIM)
  add_custom_target(morvane_assets ALL DEPENDS ${assets_stamp})
endif()
