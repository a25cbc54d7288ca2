# Fails when a Qt-free target uses Qt: when a source under the folders in DIRS
# (relative to ROOT) includes a Qt header, or when LINKS, the file listing the
# target's whole link closure (one entry a line, written at configure time),
# names a Qt target or a Qt library.
#
#   cmake -DROOT=<repository> -DDIRS=<folder;...> [-DLINKS=<file>] -P CheckQtFree.cmake
set(offenders)
foreach(dir IN LISTS DIRS)
  if(NOT EXISTS ${ROOT}/${dir})
    continue()
  endif()
  file(GLOB_RECURSE files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} hits REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    if(hits)
      list(APPEND offenders ${file})
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Qt headers included in Qt-free packages:\n  ${text}")
endif()

if(LINKS)
  if(NOT EXISTS ${LINKS})
    message(FATAL_ERROR "No link closure at ${LINKS}: configure the build again")
  endif()
  file(STRINGS ${LINKS} links)
  set(qt_links)
  foreach(link IN LISTS links)
    # Qt6::Gui, libQt6Gui.so.6, -lQt6Gui, /usr/lib/.../libQt6Core.so
    if(link MATCHES "(^|[/:]|-l)(lib)?Qt[0-9]*(::|[A-Z])")
      list(APPEND qt_links ${link})
    endif()
  endforeach()
  if(qt_links)
    list(JOIN qt_links "\n  " text)
    message(FATAL_ERROR "A Qt-free target links Qt (see ${LINKS}):\n  ${text}")
  endif()
endif()
message(STATUS "No Qt in ${DIRS}")
