# The translating pseudo-terminal: runs the magazine on a terminal emulator
# that decodes UTF-8, turning its code page 437 output into Unicode.
add_library(cp437utf8 STATIC ${CMAKE_SOURCE_DIR}/tools/Cp437Utf8.cpp)
add_executable(cp437pty ${CMAKE_SOURCE_DIR}/tools/cp437pty.cpp)
target_link_libraries(cp437pty PRIVATE cp437utf8 util)
set_target_properties(cp437pty PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
install(TARGETS cp437pty RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(BUILD_TESTING)
  quire_gtest(cp437utf8_tests tools ${CMAKE_SOURCE_DIR}/tools/Cp437Utf8_test.cpp)
  target_link_libraries(cp437utf8_tests PRIVATE cp437utf8)
endif()
