# The web build's programs: the page (ORE_WEB_TARGET=browser), the single-file playable's
# program (ORE_WEB_TARGET=playable: the page's, with a slice of the content; scripts/web.sh
# playable puts it into one HTML file) or the program under node reading the real file
# system (ORE_WEB_TARGET=node), all from the same sources.
set(ORE_WEB_TARGET browser CACHE STRING "browser, playable or node")

# clang 14 crashes splitting one of this file's routines at -O2 (natively too); -O1 does not.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/game/GameManager.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/src
  PROPERTIES COMPILE_OPTIONS -O1)

# The node program links the GL library too; it never calls it.
set(ore_web_common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sSTACK_OVERFLOW_CHECK=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)
if(ORE_WEB_TARGET STREQUAL "node")
  target_link_options(oreisles PRIVATE ${ore_web_common} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
else()
  set(ore_web_page ${PROJECT_SOURCE_DIR}/web)
  # What the page downloads: compact JSON and the fonts cut to the characters in use.
  # Debian's python has fontTools (python3-fonttools).
  find_program(ORE_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(ORE_WEB_PYTHON python3 REQUIRED)
  set(ore_web_pack ${CMAKE_BINARY_DIR}/pack)
  file(GLOB_RECURSE ore_web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  # The playable carries the slice of the game a designer chose in web/playable-slice.json.
  set(ore_web_slice)
  if(ORE_WEB_TARGET STREQUAL "playable")
    set(ore_web_slice --slice ${ore_web_page}/playable-slice.json)
  endif()
  add_custom_command(OUTPUT ${ore_web_pack}/stamp
    COMMAND ${ORE_WEB_PYTHON} ${ore_web_page}/pack_content.py ${ore_web_slice} ${PROJECT_SOURCE_DIR}/content
            ${ore_web_pack} ${ORE_FONT_REGULAR} ${ORE_FONT_BOLD}
    COMMAND ${CMAKE_COMMAND} -E touch ${ore_web_pack}/stamp
    DEPENDS ${ore_web_page}/pack_content.py ${ore_web_page}/playable-slice.json ${ore_web_content}
    COMMENT "Packing the content and fonts for the page" VERBATIM)
  add_custom_target(ore_web_pack DEPENDS ${ore_web_pack}/stamp)
  add_dependencies(oreisles ore_web_pack)
  set_target_properties(oreisles PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LINK_DEPENDS "${ore_web_page}/pre.js;${ore_web_pack}/stamp")
  # The page only plays: its own small main (no command-line parser), and the content
  # commands stay out of what a phone downloads.
  set_property(TARGET oreisles PROPERTY SOURCES ${ore_web_page}/PageMain.cpp ${ore_web_page}/WebPage.cpp)
  # Dear ImGui needs desktop GL: the page never opens one of its windows, so it leaves it out.
  target_compile_definitions(ore_app PRIVATE ORE_NO_IMGUI)
  target_compile_definitions(ore_game_sdk PRIVATE ORE_NO_IMGUI)
  # Nor does it read or write glTF: the content is JSON meshes (the packer refuses glTF).
  target_compile_definitions(ore_gfx PRIVATE ORE_NO_GLTF)
  target_compile_definitions(ore_game_tools PRIVATE ORE_NO_GLTF)
  target_link_libraries(oreisles PRIVATE nlohmann_json::nlohmann_json)
  # Size first: what a phone downloads (-Oz for the final wasm, the small allocator).
  target_link_options(oreisles PRIVATE ${ore_web_common} -Oz -sMALLOC=emmalloc -sENVIRONMENT=web -sEXIT_RUNTIME=0
    "SHELL:-sEXPORTED_FUNCTIONS=['_main','_ore_web_state']" "SHELL:-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']"
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1 -lidbfs.js
    # SDL's audio needs these JavaScript helpers; a file spares them the shell's quoting.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ore_web_page}/library-funcs.json
    "SHELL:--pre-js ${ore_web_page}/pre.js"
    "SHELL:--preload-file ${ore_web_pack}/content@/content"
    "SHELL:--preload-file ${ore_web_pack}/fonts/DejaVuSans.ttf@${ORE_FONT_REGULAR}"
    "SHELL:--preload-file ${ore_web_pack}/fonts/DejaVuSans-Bold.ttf@${ORE_FONT_BOLD}")
  # emcc's last steps (unused imports and exports gone, names shortened) leave code that one
  # more pass of binaryen's size optimiser shrinks again (11 KB gzipped), in place, after each
  # link. The program uses wasm's tail calls beyond the first version; the pass fails on
  # anything else it meets.
  find_program(ORE_WASM_OPT wasm-opt REQUIRED)
  set(ore_web_wasm $<TARGET_FILE_DIR:oreisles>/oreisles.wasm)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/oreisles.wasm.shrunk
    COMMAND ${CMAKE_COMMAND} -E env BINARYEN_CORES=4 ${ORE_WASM_OPT} -Oz --enable-tail-call --enable-mutable-globals
            ${ore_web_wasm} -o ${ore_web_wasm}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/oreisles.wasm.shrunk
    DEPENDS oreisles COMMENT "Shrinking the page's wasm once more" VERBATIM)
  add_custom_target(ore_web_shrink ALL DEPENDS ${CMAKE_BINARY_DIR}/oreisles.wasm.shrunk)
endif()

if(ORE_WEB_TARGET STREQUAL "browser")
  configure_file(${ore_web_page}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
  configure_file(${ore_web_page}/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest COPYONLY)
  # The app icons, drawn by a script of the project.
  set(ore_web_icons ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png)
  add_custom_command(OUTPUT ${ore_web_icons}
    COMMAND ${ORE_WEB_PYTHON} ${ore_web_page}/make_icons.py ${CMAKE_BINARY_DIR} 192 512
    DEPENDS ${ore_web_page}/make_icons.py COMMENT "Drawing the app icons" VERBATIM)
  # The service worker carries a hash of everything the page downloads: a new build is a
  # new worker with a new cache.
  set(ore_web_files index.html oreisles.js oreisles.wasm oreisles.data manifest.webmanifest icon-192.png icon-512.png)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
    COMMAND ${ORE_WEB_PYTHON} ${ore_web_page}/stamp_page.py ${ore_web_page}/sw.js ${CMAKE_BINARY_DIR} ${ore_web_files}
    DEPENDS ore_web_shrink ${CMAKE_BINARY_DIR}/oreisles.wasm.shrunk ${ore_web_icons} ${ore_web_page}/sw.js
            ${ore_web_page}/stamp_page.py
            ${ore_web_page}/index.html ${ore_web_page}/manifest.webmanifest
    COMMENT "Stamping the service worker with the build's version" VERBATIM)
  add_custom_target(ore_web_sw ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)
endif()
