if(NOT BUILD_TESTING)
  return()
endif()
# The magazine's screens played through the program's own screen player:
# they fit the screen, leave the menu bars' areas blank, carry the article
# header's markers, and the ASCII alternates are plain ASCII. The texts read in
# the program's own viewer stay readable after every colour key.
file(GLOB CONTENT_SCREEN_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/screens/*.ans)
set(CONTENT_SCREEN_NAMES "")
foreach(f ${CONTENT_SCREEN_FILES})
  get_filename_component(base ${f} NAME_WE)
  string(TOUPPER ${base} base)
  list(APPEND CONTENT_SCREEN_NAMES ${base})
endforeach()
list(JOIN CONTENT_SCREEN_NAMES "," CONTENT_SCREEN_NAMES)
quire_gtest(content_tests content tools/ScreenChecks_test.cpp tools/TextColours_test.cpp)
target_link_libraries(content_tests PRIVATE quirelib quire_resources)
target_compile_definitions(content_tests PRIVATE SCREEN_NAMES="${CONTENT_SCREEN_NAMES}")

# The end-to-end screen tests compare the terminal with the shadow screen the
# program's own player leaves, played in the test itself.
if(TARGET e2e_tests)
  target_link_libraries(e2e_tests PRIVATE quirelib quire_resources)
endif()
