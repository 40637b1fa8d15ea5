include(GoogleTest)

# salspura_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2): one test program, its cases
# registered with CTest one by one. Tests that need the generated data depend on it.
function(salspura_test name)
  cmake_parse_arguments(T "NEEDS_DATA" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SALSPURA_DATA_DIR="${SALSPURA_DATA_DIR}"
    SALSPURA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SALSPURA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_NEEDS_DATA)
    add_dependencies(${name} salspura_assets)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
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
  cmake_parse_arguments(F "NEEDS_DATA" "" "LIBS;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    if(F_NEEDS_DATA)
      salspura_test(${n} SOURCES ${t} LIBS ${F_LIBS} LABELS ${F_LABELS} NEEDS_DATA)
    else()
      salspura_test(${n} SOURCES ${t} LIBS ${F_LIBS} LABELS ${F_LABELS})
    endif()
  endforeach()
endfunction()
