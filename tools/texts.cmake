if(NOT BUILD_TESTING)
  return()
endif()
# The magazine's texts must fit the viewer's rows and colour codes.
add_test(NAME content.texts COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_texts.py ${CMAKE_SOURCE_DIR})
