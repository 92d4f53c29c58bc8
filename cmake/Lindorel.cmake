# Helpers shared by every library folder.
#
# Sources are collected per folder (CONFIGURE_DEPENDS keeps new files picked up
# without editing lists), so several people can add classes to one library at once.

set(LINDOREL_PCH_QT_CORE <QString> <QStringList> <QByteArray> <QList> <QHash> <QVector> <memory> <vector>)

# lindorel_add_library(<name> DIR <folder> [LIBS <link libs...>] [PCH <headers...>])
# Builds lindorel_<name> from <folder>/*.cpp (tests/ excluded), alias Lindorel::<name>.
function(lindorel_add_library name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS;PCH" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    file(GLOB _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
    add_library(lindorel_${name} STATIC ${_srcs})
    add_library(Lindorel::${name} ALIAS lindorel_${name})
    target_include_directories(lindorel_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(lindorel_${name} PUBLIC ${ARG_LIBS})
    target_compile_options(lindorel_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(ARG_PCH)
        target_precompile_headers(lindorel_${name} PRIVATE ${ARG_PCH})
    else()
        target_precompile_headers(lindorel_${name} PRIVATE ${LINDOREL_PCH_QT_CORE})
    endif()
endfunction()

# lindorel_add_tests(<name> DIR <tests folder> LIBS <libs...> [GUI])
# One test binary per library: lindorel_<name>_tests, one CTest entry.
# GUI binaries start a QApplication (offscreen), the others a QCoreApplication.
function(lindorel_add_tests name)
    cmake_parse_arguments(ARG "GUI" "DIR" "LIBS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    endif()
    file(GLOB _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
    set(_target lindorel_${name}_tests)
    add_executable(${_target} ${_srcs})
    if(ARG_GUI)
        target_link_libraries(${_target} PRIVATE lindorel_testmain_gui)
    else()
        target_link_libraries(${_target} PRIVATE lindorel_testmain)
    endif()
    target_link_libraries(${_target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Test)
    target_compile_definitions(${_target} PRIVATE
        LINDOREL_TEST_DATA_DIR="${ARG_DIR}/data"
        LINDOREL_BUILD_DATA_DIR="${LINDOREL_DATA_DIR}")
    target_precompile_headers(${_target} PRIVATE <gtest/gtest.h> ${LINDOREL_PCH_QT_CORE})
    add_test(NAME ${name} COMMAND ${_target})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
