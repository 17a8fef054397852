# kv_subsystem(<name> [DEPS <targets>...])
# Makes the static library kv_<name> from every .cpp file of the calling folder
# (main.cpp excepted), with the project root as include path, so headers are
# included as "core/TListArray.h". DEPS names the libraries this one calls, all
# on floors below it; a call that would go up is a hook the higher floor sets at
# start-up.
#
# The sources of a library compile together, KV_LIB_BATCH at a time, in the
# order of their names: a folder's files include the same game and standard
# headers, which one compiler run then parses, instantiates and describes for
# the debugger once instead of once per file; a clean build of the libraries
# takes over a third less processor time. An edit recompiles its file's batch.
# The files of a batch share one anonymous namespace and one set of file-scope
# names: file-local helpers of one folder need distinct names (batches shift
# as files come and go), a file-scope `using` reaches the later files, and a
# local helper must not take the name of a header's function that a later file
# of its batch calls. KV_LIB_BATCH=1 compiles every file on its own (and lists
# each in compile_commands.json).
set(KV_LIB_BATCH 8 CACHE STRING "Sources of one library compiled as one unit (1: each on its own)")

# kv_link_after_game_folder(<target>): the target runs on the assembled game
# folder, so building it assembles the folder first, but only its link waits
# for that: a target dependency would hold back every compile of the target
# until the generator is built and has run, and in a clean build these long
# compiles would then start last and run on idle cores. With Ninja the link
# depends on the folder's stamp file (a changed game/ file relinks the
# target); other generators keep the whole-target dependency.
function(kv_link_after_game_folder target)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    get_property(stamp GLOBAL PROPERTY KV_GAME_STAMP)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${stamp})
  else()
    add_dependencies(${target} kv_game_folder)
  endif()
endfunction()

# kv_compile_in_batches(<target> <size>): the target's sources compile <size>
# at a time in the order of their names (1: each on its own). The libraries,
# the tests and the benchmarks batch this way; the tests then group their
# batches by folder.
function(kv_compile_in_batches target size)
  if(size GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
    # GCC warns of a class that holds a type of an anonymous namespace unless
    # both are in the compiler's main file, which a batched file is not; the
    # types stay local to their target as before.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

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
  kv_compile_in_batches(kv_${name} ${KV_LIB_BATCH})
  if(KV_SANITIZE)
    # The sanitized test suite plays whole seeded games of thousands of frames
    # through this code: at -O1 they run several times faster, and the checks
    # still see every access. The tests' own sources, compiled often and run
    # little, keep the build type's level.
    target_compile_options(kv_${name} PRIVATE $<$<CONFIG:Debug>:-O1>)
    # GCC's tracking of where each variable lives through the optimised code
    # costs a fifth of these libraries' compile time; a sanitizer report's
    # stack keeps its functions and lines without it, and the debugger shows
    # more variables as optimised out.
    target_compile_options(kv_${name} PRIVATE
      $<$<AND:$<CONFIG:Debug>,$<CXX_COMPILER_ID:GNU>>:-fno-var-tracking-assignments>)
  endif()
  if(KV_DEPS)
    target_link_libraries(kv_${name} PUBLIC ${KV_DEPS})
  endif()
endfunction()
