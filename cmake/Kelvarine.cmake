# kv_subsystem(<name> [DEPS <targets>...])
# Makes the static library kv_<name> from every .cpp file of the calling folder
# (main.cpp excepted), with the project root as include path, so headers are
# included as "core/TListArray.h". DEPS names the libraries this one calls, all
# on floors below it; a call that would go up is a hook the higher floor sets at
# start-up. The game world's libraries reach each other through kv_world_floor.
function(kv_subsystem name)
  cmake_parse_arguments(KV "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    # A folder that holds only headers so far still gives a library to link.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/kv_${name}_empty.cpp)
    file(WRITE ${srcs} "")
  endif()
  add_library(kv_${name} STATIC ${srcs})
  target_include_directories(kv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(KV_SANITIZE)
    # The sanitized test suite plays whole seeded games of thousands of frames
    # through this code: at -O1 they run several times faster, and the checks
    # still see every access. The tests' own sources, compiled often and run
    # little, keep the build type's level.
    target_compile_options(kv_${name} PRIVATE $<$<CONFIG:Debug>:-O1>)
  endif()
  if(KV_DEPS)
    target_link_libraries(kv_${name} PUBLIC ${KV_DEPS})
  endif()
endfunction()
