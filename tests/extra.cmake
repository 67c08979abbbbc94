# Window-mode smoke tests: real SDL windows under a virtual X server (Mesa llvmpipe), each
# writing a screenshot that the check program verifies. Skipped when xvfb-run is missing.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_executable(render_screenshot_check ${CMAKE_CURRENT_SOURCE_DIR}/platform/render/screenshot_check.cpp
                                       ${PROJECT_SOURCE_DIR}/app/window.cpp)
target_include_directories(render_screenshot_check PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(render_screenshot_check PRIVATE rowfire_game rf_render PkgConfig::STB
                      PkgConfig::SDL2)

set(RF_XVFB ${CMAKE_CURRENT_SOURCE_DIR}/platform/render/under_xvfb.sh)
# The render test scene, with a mouse click on its button (bound to the debug panel).
add_test(NAME render_screenshot_test_scene
         COMMAND ${RF_XVFB} $<TARGET_FILE:render_screenshot_check> scenes/render_test.json
                 ${CMAKE_CURRENT_BINARY_DIR}/screenshot_render_test.png 30 --click 270,800
                 --expect-stats)
# The game scene (index 0 of the scene list).
add_test(NAME render_screenshot_game
         COMMAND ${RF_XVFB} $<TARGET_FILE:render_screenshot_check> -
                 ${CMAKE_CURRENT_BINARY_DIR}/screenshot_game.png 30)
set_tests_properties(render_screenshot_test_scene render_screenshot_game PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
