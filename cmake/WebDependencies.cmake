# The web build (emscripten): the libraries that scripts/web.sh built for wasm from Debian's
# source packages, and the header-only ones it copied, all under ORE_WEB_PREFIX. The host's
# /usr/include stays out of the build. Each target has the name the desktop build finds.
set(ORE_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for wasm")
if(NOT EXISTS "${ORE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "${ORE_WEB_PREFIX}: no wasm libraries; run bash scripts/web.sh build")
endif()
set(ore_web_inc "${ORE_WEB_PREFIX}/include")
set(ore_web_lib "${ORE_WEB_PREFIX}/lib")

# The code throws and catches; routines hand control to each other by tail calls. Under
# node the exceptions are wasm's own (no JavaScript wrapper around each call that may throw,
# so it runs faster); the page keeps JavaScript's, because its frame loop leaves main by a
# JavaScript exception that wasm's cleanup handlers would catch.
if(ORE_WEB_TARGET STREQUAL "node")
  set(ore_web_exceptions -fwasm-exceptions)
else()
  set(ore_web_exceptions -fexceptions)
endif()
add_compile_options(${ore_web_exceptions} -mtail-call)
add_link_options(${ore_web_exceptions} -mtail-call)

# libc++'s std::function keeps the name of every callable's type for target_type(), which
# nothing here asks for: a few hundred kilobytes of mangled names in what a phone downloads.
# The page's libc++ leaves them out; the compiler keeps RTTI for typeid and dynamic_cast
# (std::function's target() and target_type() do not exist there, so a use fails to build).
if(NOT ORE_WEB_TARGET STREQUAL "node")
  add_compile_definitions(_LIBCPP_NO_RTTI)
endif()

function(ore_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDE;LIBS;DEFINES;SOURCES" ${ARGN})
  if(T_SOURCES)
    string(REPLACE "::" "_" impl "ore_web_${name}")
    add_library(${impl} STATIC ${T_SOURCES})
    target_include_directories(${impl} SYSTEM PRIVATE ${T_INCLUDE})
    list(APPEND T_LIBS ${impl})
  endif()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDE}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${T_INCLUDE}" INTERFACE_LINK_LIBRARIES "${T_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}")
endfunction()

ore_web_target(glm::glm INCLUDE ${ore_web_inc})
ore_web_target(nlohmann_json::nlohmann_json INCLUDE ${ore_web_inc})
ore_web_target(fmt::fmt INCLUDE ${ore_web_inc} DEFINES FMT_HEADER_ONLY)
ore_web_target(spdlog::spdlog INCLUDE ${ore_web_inc} LIBS fmt::fmt)
ore_web_target(CLI11::CLI11 INCLUDE ${ore_web_inc})
ore_web_target(Threads::Threads)
ore_web_target(PkgConfig::EPOXY)
ore_web_target(SQLite::SQLite3 INCLUDE ${ore_web_inc} LIBS ${ore_web_lib}/libsqlite3.a)
ore_web_target(PkgConfig::BULLET INCLUDE ${ore_web_inc}/bullet
  LIBS ${ore_web_lib}/libBulletDynamics.a ${ore_web_lib}/libBulletCollision.a ${ore_web_lib}/libLinearMath.a)
ore_web_target(RecastNavigation::Recast INCLUDE ${ore_web_inc}/recastnavigation LIBS ${ore_web_lib}/libRecast.a)
ore_web_target(RecastNavigation::Detour INCLUDE ${ore_web_inc}/recastnavigation LIBS ${ore_web_lib}/libDetour.a)
ore_web_target(RecastNavigation::DetourCrowd INCLUDE ${ore_web_inc}/recastnavigation
  LIBS ${ore_web_lib}/libDetourCrowd.a RecastNavigation::Detour)
ore_web_target(meshoptimizer::meshoptimizer INCLUDE ${ore_web_inc} LIBS ${ore_web_lib}/libmeshoptimizer.a)
ore_web_target(SDL2::SDL2 INCLUDE ${ore_web_inc}/SDL2 LIBS ${ore_web_lib}/libSDL2.a)
# Debian builds stb and tinygltf as libraries; here one file each holds their code.
ore_web_target(PkgConfig::STB INCLUDE ${ore_web_inc}/stb SOURCES ${PROJECT_SOURCE_DIR}/web/StbImpl.c)
# The page reads PNG images only (web/pack_content.py refuses the other image files).
if(NOT ORE_WEB_TARGET STREQUAL "node")
  target_compile_definitions(ore_web_PkgConfig_STB PRIVATE STBI_ONLY_PNG)
endif()
ore_web_target(TinyGLTF::TinyGLTF INCLUDE ${ore_web_inc} ${ore_web_inc}/stb
  SOURCES ${PROJECT_SOURCE_DIR}/web/TinyGltfImpl.cpp)

set(ore_web_imgui "${ORE_WEB_PREFIX}/imgui")
ore_web_target(PkgConfig::IMGUI INCLUDE ${ore_web_imgui} ${ore_web_inc}/SDL2
  SOURCES ${ore_web_imgui}/imgui.cpp ${ore_web_imgui}/imgui_draw.cpp ${ore_web_imgui}/imgui_tables.cpp
          ${ore_web_imgui}/imgui_widgets.cpp ${ore_web_imgui}/imgui_demo.cpp
          ${ore_web_imgui}/backends/imgui_impl_opengl3.cpp ${ore_web_imgui}/backends/imgui_impl_sdl.cpp)

# The fonts are packed into the page's data at the path the desktop build reads them from.
set(ORE_FONT_REGULAR /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(ORE_FONT_BOLD /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

if(ORE_BUILD_TESTS)
  # googletest from Debian's source copy (libgtest-dev), built here for wasm.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # (Its own build names them GTest::... already.)
  foreach(lib gtest gtest_main gmock)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()
