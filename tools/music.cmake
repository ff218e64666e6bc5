if(NOT BUILD_TESTING)
  return()
endif()
# The embedded modules must be exactly what the generator composes.
add_test(NAME content.music COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/make_music.py --check
                                    ${CMAKE_SOURCE_DIR}/resources/music)
