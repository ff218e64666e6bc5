# The screens and pictures: played through the player's model and checked, and
# held to what their generators make, so that no one edits a generated file by
# hand and loses it at the next regeneration.
add_test(NAME content.screens
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_screens.py ${CMAKE_SOURCE_DIR}/resources/screens)
add_test(NAME content.screens_generated
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_screens.py --regenerated
                 ${CMAKE_SOURCE_DIR}/resources/screens)
# Every screen as a PNG for a look: cmake --build <dir> --target preview
add_custom_target(preview
                  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/preview.py
                          ${CMAKE_SOURCE_DIR}/resources/screens ${CMAKE_BINARY_DIR}/preview
                  COMMENT "Rendering the screens into ${CMAKE_BINARY_DIR}/preview")
