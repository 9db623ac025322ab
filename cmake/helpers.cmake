# Collects the sources of one folder. Files ending in _win.cpp are built only for Windows,
# files ending in _posix.cpp only elsewhere, so a folder can hold both halves of a layer.
function(qb_sources out dir)
  file(GLOB files CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(result "")
  foreach(f IN LISTS files)
    if(f MATCHES "_win\\.cpp$" AND NOT WIN32)
      continue()
    endif()
    if(f MATCHES "_posix\\.cpp$" AND WIN32)
      continue()
    endif()
    list(APPEND result "${f}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# A static library from the sources of one folder.
function(qb_library name dir)
  qb_sources(srcs "${dir}")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
endfunction()

function(qb_link name)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
