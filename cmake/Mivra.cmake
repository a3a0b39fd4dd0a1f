# Build helpers shared by every module, test and benchmark.

# Adds each direct sub-folder of DIR that has a CMakeLists.txt, in name order. Targets may link
# targets defined in later folders: CMake resolves links at generate time.
function(mivra_add_subdirectories dir)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt")
    list(SORT children)
    foreach(child IN LISTS children)
        get_filename_component(child_dir "${child}" DIRECTORY)
        add_subdirectory("${child_dir}")
    endforeach()
endfunction()

# mivra_add_test(NAME SOURCES ... [LIBRARIES ...] [QML_IMPORTS ...] [TIMEOUT s] [LABELS ...])
# One QtTest executable, run by CTest through Tests/run-test: a fresh private HOME and XDG folders,
# TZ=UTC, the C.UTF-8 locale and the offscreen platform for every run.
function(mivra_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBRARIES})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_test(NAME ${name}
        COMMAND "${PROJECT_SOURCE_DIR}/Tests/run-test" $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
    # Pictures the view tests save for review land here.
    file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/test-output")
    target_compile_definitions(${name} PRIVATE MIVRA_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-output")
endfunction()

# mivra_add_bench(NAME SOURCES ... [LIBRARIES ...]): a benchmark executable under build/benchmarks/,
# run by scripts/bench; it prints one line.
function(mivra_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBRARIES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/benchmarks")
endfunction()
