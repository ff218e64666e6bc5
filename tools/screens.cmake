# Every screen as a PNG for a look: cmake --build <dir> --target preview
add_custom_target(preview
                  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/preview.py
                          ${CMAKE_SOURCE_DIR}/resources/screens ${CMAKE_BINARY_DIR}/preview
                  COMMENT "Rendering the screens into ${CMAKE_BINARY_DIR}/preview")

if(NOT BUILD_TESTING)
  return()
endif()

# The screens and pictures: played through the player's model and checked, and
# held to what their generators make, so that no one edits a generated file by
# hand and loses it at the next regeneration.
add_test(NAME content.screens
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_screens.py ${CMAKE_SOURCE_DIR}/resources/screens)
add_test(NAME content.screens_generated
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_screens.py --regenerated
                 ${CMAKE_SOURCE_DIR}/resources/screens)

# The same screens through the program's own player, in process: the shadow
# screen each leaves must be the one the checks above worked out.
if(TARGET quirelib AND EXISTS ${CMAKE_SOURCE_DIR}/quire/ScreenPlayer.h)
  set(SCREEN_DUMPS ${CMAKE_CURRENT_BINARY_DIR}/screen_dumps)
  add_test(NAME content.screen_dumps
           COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_screens.py --dump
                   ${CMAKE_SOURCE_DIR}/resources/screens ${SCREEN_DUMPS})
  set_tests_properties(content.screen_dumps PROPERTIES FIXTURES_SETUP screen_dumps)
  add_executable(screen_content_tests ${CMAKE_SOURCE_DIR}/tools/ScreenContent_test.cpp)
  target_link_libraries(screen_content_tests PRIVATE quirelib quire_test_resources
                        GTest::gtest_main)
  target_compile_definitions(screen_content_tests PRIVATE
                             QUIRE_SCREENS="${CMAKE_SOURCE_DIR}/resources/screens"
                             QUIRE_SCREEN_DUMPS="${SCREEN_DUMPS}")
  gtest_discover_tests(screen_content_tests TEST_PREFIX "content." DISCOVERY_MODE PRE_TEST
                       PROPERTIES FIXTURES_REQUIRED screen_dumps)
endif()
