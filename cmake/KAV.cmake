# Helpers shared by every directory.

# kav_library(<name> SHARED|MODULE SOURCES ... [LINKS ...])
# A deliverable library: hidden visibility (only KAV_EXPORT symbols leave
# the object), the host seams compiled in.
function(kav_library name kind)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS;INCLUDES" ${ARGN})
  add_library(${name} ${kind} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE KAVHostSeam ${A_LINKS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/common ${A_INCLUDES})
  # (Not in the fuzz build: clang leaves the sanitizer runtime to the
  # program, so a library's references to it are resolved only there.)
  if(NOT KAV_FUZZ)
    set_target_properties(${name} PROPERTIES LINK_FLAGS "-Wl,--no-undefined")
  endif()
  if(kind STREQUAL "MODULE")
    set_property(GLOBAL APPEND PROPERTY KAV_MODULES ${name})
  endif()
endfunction()

# kav_depends_on_every_module(<target>): the target is built after every
# module (kav_library MODULE) of the configuration, wherever it is defined
# (the dependencies are added once every directory has been read).
function(kav_depends_on_every_module target)
  # (A deferred call's arguments are read when it runs: the name goes in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _kav_depend_on_modules [[${target}]])")
endfunction()
function(_kav_depend_on_modules target)
  get_property(modules GLOBAL PROPERTY KAV_MODULES)
  if(modules)
    add_dependencies(${target} ${modules})
  endif()
endfunction()

# kav_program(<name> SOURCES ... [LINKS ...])
function(kav_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE KAVHostSeam ${A_LINKS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/common)
endfunction()

# kav_test(<name> SOURCES ... [LINKS ...] [LABELS ...] [THREADS] [SHARDS n])
# A GoogleTest executable registered with CTest. THREADS marks tests that
# start threads: the x86-64 ThreadSanitizer build runs exactly those.
# SHARDS n registers it as n CTest tests <name>-1 .. <name>-n, each running
# its share of the cases (GoogleTest's sharding) with the whole time limit:
# for a program whose cases together take long under the sanitizers on a
# busy machine. A program that starts itself once per case
# (testsupport/OwnProcess.h) starts only its share's cases.
function(kav_test name)
  # The fuzz configuration builds only its fuzz targets: it registers nothing else.
  if(NOT BUILD_TESTING OR KAV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "THREADS" "SHARDS" "SOURCES;LINKS;LABELS" ${ARGN})
  if(KAV_SANITIZE STREQUAL "thread" AND NOT A_THREADS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE kavtestsupport KAVHostSeam ${A_LINKS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/common)
  set(labels ${A_LABELS})
  if(A_THREADS)
    list(APPEND labels threads)
  endif()
  set(env "KAV_BUILD_DIR=${CMAKE_BINARY_DIR};KAV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "GNUTLS_SYSTEM_PRIORITY_FILE=${CMAKE_SOURCE_DIR}/testsupport/tls-policy.conf")
  if(NOT A_SHARDS)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600 ENVIRONMENT "${env}")
    return()
  endif()
  foreach(i RANGE 1 ${A_SHARDS})
    math(EXPR index "${i} - 1")
    add_test(NAME ${name}-${i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}-${i} PROPERTIES LABELS "${labels}" TIMEOUT 600
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# kav_benchmark(<name> SOURCES ... [LINKS ...]): x86-64 only; CTest runs
# each once for a moment, as a smoke test (no timing is asserted).
function(kav_benchmark name)
  if(NOT benchmark_FOUND OR NOT BUILD_TESTING OR KAV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE kavtestsupport KAVHostSeam ${A_LINKS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/common)
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(${name} PROPERTIES LABELS bench)
endfunction()

# kav_fuzz(<name> SOURCES ... [LINKS ...] CORPUS <dir>): a libFuzzer target,
# built only in the `fuzz` configuration (clang, AddressSanitizer). CTest
# runs it for KAV_FUZZ_SECONDS (the environment's, when set, else this
# setting; scripts/fuzz.sh sets it for longer runs) from the seed corpus in
# the repository; new inputs go to a scratch directory in the build tree
# (emptied before each run, so that every run starts from the seeds), never
# to the seeds. The run's time limit is CTest's default, which fuzz.sh
# raises to match.
set(KAV_FUZZ_SECONDS 20 CACHE STRING "How long CTest runs each fuzz target")
function(kav_fuzz name)
  if(NOT KAV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE KAVHostSeam ${A_LINKS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/common)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT TARGET kav_fuzzers)
    add_custom_target(kav_fuzzers)
  endif()
  add_dependencies(kav_fuzzers ${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh -c "rm -rf '${work}' && mkdir -p '${work}' && exec \"$0\" -max_total_time=\${KAV_FUZZ_SECONDS:-${KAV_FUZZ_SECONDS}} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${work}' '${A_CORPUS}'"
            $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# kav_unloadable(<target>): no GNU unique symbols, which would keep a
# module loaded after the object manager closed it (and with it the glue's
# cache of a provider the binding has deleted).
function(kav_unloadable target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# kav_provider_module(<name> SOURCES ... [LINKS ...] [REGISTRATION <file>])
# A provider module: a MODULE library with the one copy of the plug-in glue
# (common/CMPIEntryPoints.cpp and the autostart class) linked in, the
# framework, the logger and the binding; its registration lines for the
# stand-in object manager are copied next to the module, where the object
# manager's start-up collects them. The module's ProviderModuleMain.cpp
# fills the glue's table (common/ProviderModule.h).
function(kav_provider_module name)
  cmake_parse_arguments(A "" "REGISTRATION" "SOURCES;LINKS" ${ARGN})
  kav_library(${name} MODULE SOURCES ${A_SOURCES} $<TARGET_OBJECTS:KAVProviderGlue>
    LINKS KAVCommon KAVLogger KAVCmpiCpp ${A_LINKS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  kav_unloadable(${name})
  if(A_REGISTRATION)
    get_filename_component(reg ${A_REGISTRATION} NAME)
    configure_file(${A_REGISTRATION} ${CMAKE_CURRENT_BINARY_DIR}/${reg} COPYONLY)
  endif()
endfunction()
