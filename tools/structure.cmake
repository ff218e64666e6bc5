if(NOT BUILD_TESTING)
  return()
endif()
# No circle of includes among the program's units: each one includes only
# units below or beside it that do not include it back.
add_test(NAME structure.include_circles
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_includes.py ${CMAKE_SOURCE_DIR} quire)
add_test(NAME structure.include_check
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_includes_test.py)
