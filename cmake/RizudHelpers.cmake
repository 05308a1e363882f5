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
# One GoogleTest program; each of its tests becomes a ctest entry. GUI tests run on the
# offscreen platform with a private program folder.
function(rizud_add_test)
    cmake_parse_arguments(T "GUI" "NAME" "LABELS;SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # At most one environment variable: a list does not survive test discovery. scripts/test
    # exports RIZUD_TEST_TMP; tests fall back to the system temporary folder without it.
    set(props LABELS "${T_LABELS}" TIMEOUT 600)
    if(T_GUI)
        list(APPEND props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON AUTORCC ON)
        target_link_libraries(${T_NAME} PRIVATE Qt6::Widgets Qt6::Test)
    endif()
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${props})
endfunction()
