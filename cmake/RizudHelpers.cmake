# Small helpers shared by the area folders.

# Adds the listed area folders below the current source folder, in the given order. A listed
# folder without a CMakeLists.txt is an error (a typo must not drop a library quietly), and so
# is an area folder beside the listed ones that the list leaves out (it would never be built).
function(rizud_add_areas)
    set(parents "")
    foreach(area ${ARGN})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
            message(FATAL_ERROR "No area folder with a CMakeLists.txt: "
                                "${CMAKE_CURRENT_SOURCE_DIR}/${area}")
        endif()
        get_filename_component(parent ${area} DIRECTORY)
        if(parent STREQUAL "")
            set(parent ".")
        endif()
        list(APPEND parents ${parent})
    endforeach()
    list(REMOVE_DUPLICATES parents)
    foreach(parent ${parents})
        file(GLOB found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${parent}
             ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*/CMakeLists.txt)
        foreach(file ${found})
            get_filename_component(folder ${file} DIRECTORY)
            if(NOT parent STREQUAL ".")
                set(folder ${parent}/${folder})
            endif()
            if(NOT folder IN_LIST ARGN)
                message(FATAL_ERROR "Area folder ${CMAKE_CURRENT_SOURCE_DIR}/${folder} is not "
                                    "listed in rizud_add_areas")
            endif()
        endforeach()
    endforeach()
    foreach(area ${ARGN})
        add_subdirectory(${area})
    endforeach()
endfunction()

# rizud_add_test(NAME name LABELS core;sim SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI]
#                [LAUNCHER program])
# One GoogleTest program, run by ctest as one test (its own output lists the cases). GUI tests
# run on the offscreen platform. Every test gets RIZUD_TEST_TMP for its scratch files. A
# LAUNCHER runs the test program (for example a preload wrapper).
function(rizud_add_test)
    cmake_parse_arguments(T "GUI" "NAME;LAUNCHER" "LABELS;SOURCES;LIBS" ${ARGN})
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
    add_test(NAME ${T_NAME} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${T_NAME}> --gtest_brief=1)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}"
                         TIMEOUT 900)
endfunction()
