# Puts the page around the linked game into OUT: index.html, the manifest,
# the icons (drawn by the native assetgen) and the service worker, whose
# cache is named after the files it holds.
#   cmake -DSOURCE=web -DOUT=DIR -DASSETGEN=FILE -DFONT=FILE -P StagePage.cmake
foreach(page index.html manifest.webmanifest)
  configure_file(${SOURCE}/${page} ${OUT}/${page} COPYONLY)
endforeach()

execute_process(COMMAND ${ASSETGEN} --web-icons ${OUT}/icons --font ${FONT} RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "assetgen could not draw the page's icons")
endif()

set(PAGE_FILES index.html manifest.webmanifest morvane.js morvane.wasm morvane.data
    icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
set(digests "")
foreach(f ${PAGE_FILES})
  file(SHA256 ${OUT}/${f} d)
  string(APPEND digests "${d}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 PAGE_VERSION)
list(TRANSFORM PAGE_FILES PREPEND "'./")
list(TRANSFORM PAGE_FILES APPEND "'")
list(JOIN PAGE_FILES ",\n  " PAGE_FILE_LIST)
configure_file(${SOURCE}/sw.js.in ${OUT}/sw.js @ONLY)
