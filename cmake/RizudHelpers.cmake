# Small helpers shared by the area folders.

# Adds every area folder below DIR that has its own CMakeLists.txt, in the given order.
function(rizud_add_areas)
    foreach(area ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
            add_subdirectory(${area})
        endif()
    endforeach()
endfunction()

# rizud_add_test(NAME name LABELS core;sim SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI])
# One GoogleTest program, run by ctest as one test (its own output lists the cases). GUI tests
# run on the offscreen platform. Every test gets RIZUD_TEST_TMP for its scratch files.
function(rizud_add_test)
    cmake_parse_arguments(T "GUI" "NAME" "LABELS;SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(env "RIZUD_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
    if(T_GUI)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
        set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON AUTORCC ON)
        target_link_libraries(${T_NAME} PRIVATE Qt6::Widgets Qt6::Test)
        target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/gui)
    endif()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}"
                         TIMEOUT 900)
endfunction()
