# Installs the build in BUILD into a fresh PREFIX and checks that the program,
# its resources and its desktop entry land where the program and the desktop
# look for them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/corvane share/corvane/quotes.json share/corvane/Demo/manifest.json
             share/corvane/Demo/quotes.json share/applications/com.corvane.app.desktop)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/com.corvane.app.desktop names REGEX "^Name=")
if(NOT names STREQUAL "Name=Lumaro")
  message(FATAL_ERROR "desktop entry names ${names}")
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "Installed and checked")
