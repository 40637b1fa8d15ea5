include(GoogleTest)

# Every test carries one label, so a part can be run alone (`ctest -L unit`):
#   unit    in-process tests and quick runs of the tools (the default; scripts/test.sh --quick)
#   e2e     the program itself in tmux, on a pseudo-terminal, in X terminals, in a window
#   x11     the window port on a private X server
#   pulse   a private sound server
#   timing  wall-clock thresholds: meaningful only on a quiet machine
#   web     the WebAssembly build, its recorder and page
#   fuzz    the fuzz targets (fuzz/)
#   golden  the whole show against tests/golden/show.golden
set(SALSPURA_TEST_LABELS unit e2e x11 pulse timing web fuzz golden)

# The sanitizer tree runs each unit test program as one test, all its cases in one process: a
# process there costs about 0.4 CPU-s to start and end (the sanitizers' set-up, the leak check at
# exit, the suite's own set-up again), which its 846 unit cases paid one by one. The other labels
# keep a test a case, where the cases wait on terminals and servers side by side.
option(SALSPURA_TEST_WHOLE_PROGRAMS "Register each unit test program as one test, not case by case"
       ${SALSPURA_SANITIZE})

# The test files of a folder that share a label and needs (see salspura_folder_tests) are one
# program, compiled as one unit: a test file's compile carries about a second of fixed cost (the
# precompiled header, the suite's own templates), and much of the rest is GoogleTest's checks
# instantiated for the same types file after file. Three files of tests/effects took 6 CPU-seconds
# as one unit against 11 apart; the AddressSanitizer tree 490 against 618. The price is in the
# inner loop: a changed test file compiles with its folder (tens of seconds, not a few). The
# ThreadSanitizer tree builds four test programs by name and keeps a program a file.
if(SALSPURA_THREAD_SANITIZE)
  set(folder_programs_default OFF)
else()
  set(folder_programs_default ON)
endif()
option(SALSPURA_TEST_FOLDER_PROGRAMS "Build the like test files of a folder as one program, one unit"
       ${folder_programs_default})

# Where a test program finds the data, the sources and its build tree. _REENTRANT, which SDL's
# flags bring to some of them (as -pthread would), goes to all: the one precompiled header of the
# test programs (tests/CMakeLists.txt) serves only units defined alike.
function(salspura_test_definitions name)
  target_compile_definitions(${name} PRIVATE
    SALSPURA_DATA_DIR="${SALSPURA_DATA_DIR}"
    SALSPURA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SALSPURA_BINARY_DIR="${CMAKE_BINARY_DIR}"
    _REENTRANT)
endfunction()

# salspura_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS label]): one test program, its
# cases registered with CTest one by one (a unit program in the sanitizer tree: as one test). Tests that need the generated data depend on it. SERIAL:
# the test measures real time (a sound server's clock against ours) and runs with no other test
# beside it.
function(salspura_test name)
  cmake_parse_arguments(T "NEEDS_DATA;SYSTEM_LEAKS;SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  salspura_test_definitions(${name})
  target_precompile_headers(${name} REUSE_FROM salspura_test_pch)
  # A test file and its helpers are compiled one by one; only a folder's program is one unit
  # (salspura_folder_tests).
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  if(T_NEEDS_DATA)
    add_dependencies(${name} salspura_assets)
  endif()
  # SDL video, X11, D-Bus and PulseAudio keep allocations of their own until exit (some in modules
  # they unload again), which LeakSanitizer cannot tell from ours: such tests run without it.
  set(props "")
  # One label at most: gtest_discover_tests cannot pass a list as one property value.
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_LABELS IN_LIST SALSPURA_TEST_LABELS)
    message(FATAL_ERROR "${name}: unknown test label '${T_LABELS}' (one of ${SALSPURA_TEST_LABELS})")
  endif()
  list(APPEND props LABELS "${T_LABELS}")
  if(T_SYSTEM_LEAKS)
    list(APPEND props ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(SALSPURA_TEST_WHOLE_PROGRAMS AND T_LABELS STREQUAL "unit")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()

# salspura_timing_cases(name FILTER): the cases of test program `name` matching the gtest FILTER
# registered once more, as NAME.timing with the label `timing` and SALSPURA_TIMING=1 in their
# environment: their wall-clock thresholds are checked only there, alone on the machine. The
# sanitizer build leaves them out (its slowdown is no measure of the program's).
function(salspura_timing_cases name filter)
  if(NOT SALSPURA_SANITIZE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER ${filter} TEST_SUFFIX .timing
      PROPERTIES LABELS timing ENVIRONMENT SALSPURA_TIMING=1 RUN_SERIAL TRUE)
  endif()
endfunction()

# salspura_bench(name SOURCES a.cpp LIBS ...): a Google Benchmark program (not run by CTest).
function(salspura_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE SALSPURA_DATA_DIR="${SALSPURA_DATA_DIR}")
endfunction()

# salspura_library(name [SOURCES ...] [LIBS ...]): a static library of SOURCES, by default the
# *.cpp files of the current folder (not its subfolders). A layer that other builds (web/, fuzz/)
# compile too passes the list from its sources.cmake, so every build reads the same one. A folder
# with no sources yet gives an interface library.
function(salspura_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  if(L_SOURCES)
    set(sources ${L_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# salspura_test_program(VAR name): the test program that test file `name` (without .cpp) of a
# salspura_folder_tests folder is part of: itself, or its folder's program where the files of a
# folder are one program (SALSPURA_TEST_FOLDER_PROGRAMS).
function(salspura_test_program var name)
  get_property(program GLOBAL PROPERTY salspura_test_program_${name})
  if(NOT program)
    set(program ${name})
  endif()
  set(${var} ${program} PARENT_SCOPE)
endfunction()

# salspura_folder_tests(LIBS ...): every *_test.cpp of the current folder becomes a test program
# (with SALSPURA_TEST_FOLDER_PROGRAMS: the files alike in label and needs become one program, named
# after the folder, the label and the needs, such as effects_unit_tests).
# LABEL_IN label name...: those programs take that label instead of LABELS (or unit).
function(salspura_folder_tests)
  cmake_parse_arguments(F "NEEDS_DATA" "" "LIBS;LABELS;SYSTEM_LEAKS_IN;SERIAL_IN;LABEL_IN" ${ARGN})
  set(own_label "")
  set(own_names "")
  if(F_LABEL_IN)
    list(POP_FRONT F_LABEL_IN own_label)
    set(own_names ${F_LABEL_IN})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    set(flags "")
    if(F_NEEDS_DATA)
      list(APPEND flags NEEDS_DATA)
    endif()
    if(n IN_LIST F_SERIAL_IN)
      list(APPEND flags SERIAL)
    endif()
    if(n IN_LIST F_SYSTEM_LEAKS_IN)
      list(APPEND flags SYSTEM_LEAKS)
    endif()
    set(label ${F_LABELS})
    if(n IN_LIST own_names)
      set(label ${own_label})
    endif()
    if(NOT label)
      set(label unit)
    endif()
    if(NOT SALSPURA_TEST_FOLDER_PROGRAMS)
      salspura_test(${n} SOURCES ${t} LIBS ${F_LIBS} LABELS ${label} ${flags})
      continue()
    endif()
    set(key ${label})
    foreach(flag ${flags})
      string(APPEND key "_${flag}")
    endforeach()
    string(TOLOWER "${key}" key)
    if(NOT key IN_LIST keys)
      list(APPEND keys ${key})
      set(flags_${key} ${flags})
      set(label_${key} ${label})
    endif()
    list(APPEND files_${key} ${t})
  endforeach()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" folder "${folder}")
  foreach(key ${keys})
    list(LENGTH files_${key} count)
    if(count EQUAL 1)
      get_filename_component(name ${files_${key}} NAME_WE)
    else()
      set(name ${folder}_${key}_tests)
    endif()
    salspura_test(${name} SOURCES ${files_${key}} LIBS ${F_LIBS} LABELS ${label_${key}} ${flags_${key}})
    if(count GREATER 1)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 0)
      # A fixture in a file's anonymous namespace is a base of its tests' classes; in one unit the
      # file is an included one, for which GCC warns of that.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
    foreach(t ${files_${key}})
      get_filename_component(n ${t} NAME_WE)
      set_property(GLOBAL PROPERTY salspura_test_program_${n} ${name})
    endforeach()
  endforeach()
endfunction()
