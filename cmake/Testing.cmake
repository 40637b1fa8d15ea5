include(GoogleTest)

# salspura_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2): one test program, its cases
# registered with CTest one by one. Tests that need the generated data depend on it. SERIAL: the
# test measures real time (a sound server's clock against ours) and runs with no other test beside it.
function(salspura_test name)
  cmake_parse_arguments(T "NEEDS_DATA;SYSTEM_LEAKS;SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SALSPURA_DATA_DIR="${SALSPURA_DATA_DIR}"
    SALSPURA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SALSPURA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_NEEDS_DATA)
    add_dependencies(${name} salspura_assets)
  endif()
  # SDL video, X11, D-Bus and PulseAudio keep allocations of their own until exit (some in modules
  # they unload again), which LeakSanitizer cannot tell from ours: such tests run without it.
  set(props "")
  # One label at most: gtest_discover_tests cannot pass a list as one property value.
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_SYSTEM_LEAKS)
    list(APPEND props ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(props)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# salspura_bench(name SOURCES a.cpp LIBS ...): a Google Benchmark program (not run by CTest).
function(salspura_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE SALSPURA_DATA_DIR="${SALSPURA_DATA_DIR}")
endfunction()

# salspura_library(name [LIBS ...]): a static library of the *.cpp files of the current folder
# (not its subfolders). A folder with no sources yet gives an interface library.
function(salspura_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# salspura_folder_tests(LIBS ...): every *_test.cpp of the current folder becomes a test program.
function(salspura_folder_tests)
  cmake_parse_arguments(F "NEEDS_DATA" "" "LIBS;LABELS;SYSTEM_LEAKS_IN;SERIAL_IN" ${ARGN})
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
    salspura_test(${n} SOURCES ${t} LIBS ${F_LIBS} LABELS ${F_LABELS} ${flags})
  endforeach()
endfunction()
