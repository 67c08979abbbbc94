# The browser build's libraries, under the target names the desktop build gets from pkg-config
# and CMake packages, so that every module's CMakeLists is the same for both. ROWFIRE_WEB_DEPS is
# the prefix that tools/web-deps.sh prints.
if(NOT ROWFIRE_WEB_DEPS OR NOT EXISTS "${ROWFIRE_WEB_DEPS}/done")
  message(FATAL_ERROR "ROWFIRE_WEB_DEPS must name a finished tools/web-deps.sh prefix "
                      "(got '${ROWFIRE_WEB_DEPS}')")
endif()
set(deps "${ROWFIRE_WEB_DEPS}")

function(rowfire_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDE)
    target_include_directories(${name} SYSTEM INTERFACE ${arg_INCLUDE})
  endif()
  foreach(lib ${arg_LIBS})
    target_link_libraries(${name} INTERFACE "${deps}/lib/lib${lib}.a")
  endforeach()
  if(arg_DEFINES)
    target_compile_definitions(${name} INTERFACE ${arg_DEFINES})
  endif()
  if(arg_LINK)
    target_link_options(${name} INTERFACE ${arg_LINK})
  endif()
endfunction()

rowfire_web_target(PkgConfig::SDL2 INCLUDE "${deps}/include/SDL2" LIBS SDL2)
# WebGL 2 is OpenGL ES 3.0: the browser's GL replaces libepoxy's loader.
rowfire_web_target(PkgConfig::EPOXY LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
rowfire_web_target(PkgConfig::IMGUI INCLUDE "${deps}/include/imgui" LIBS imgui
                   DEFINES IMGUI_IMPL_OPENGL_ES3)
rowfire_web_target(PkgConfig::BULLET INCLUDE "${deps}/include/bullet"
                   LIBS BulletDynamics BulletCollision LinearMath)
rowfire_web_target(PkgConfig::STB INCLUDE "${deps}/include/stb")
# Debian's libstb is a shared library of the host; here the implementation is compiled in.
file(WRITE ${CMAKE_BINARY_DIR}/stb_impl.c
     "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(rowfire_web_stb STATIC ${CMAKE_BINARY_DIR}/stb_impl.c)
target_include_directories(rowfire_web_stb SYSTEM PRIVATE "${deps}/include/stb")
target_link_libraries(PkgConfig::STB INTERFACE rowfire_web_stb)
rowfire_web_target(SQLite::SQLite3 INCLUDE "${deps}/include" LIBS sqlite3)
# fmt and spdlog as header-only libraries; glm and nlohmann-json are header-only anyway.
rowfire_web_target(fmt::fmt INCLUDE "${deps}/include" DEFINES FMT_HEADER_ONLY)
rowfire_web_target(spdlog::spdlog INCLUDE "${deps}/include" DEFINES SPDLOG_FMT_EXTERNAL)
rowfire_web_target(glm::glm INCLUDE "${deps}/include")
rowfire_web_target(nlohmann_json::nlohmann_json INCLUDE "${deps}/include")
# One thread: the browser build starts none.
rowfire_web_target(Threads::Threads)

# The JSON reader reports bad files through exceptions that it catches itself.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
