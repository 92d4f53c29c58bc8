# Helpers shared by every library folder.
#
# Sources are collected per folder (CONFIGURE_DEPENDS keeps new files picked up
# without editing lists), so several people can add classes to one library at once.
#
# Precompiled headers: one per kind of target, compiled once and reused by every
# target of that kind (REUSE_FROM), instead of one per target. The kinds are the
# engine libraries (Qt Core and Gui), the widget libraries (Qt Widgets) and the
# test binaries (GoogleTest). Targets of a kind must keep the compile options
# that affect the headers (language standard, PIC, optimisation) the same as the
# holder's, which they do as long as nobody sets per-target ones.

option(LINDOREL_UNITY_BUILD "Compile each library as a few unity sources" ON)
set(LINDOREL_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity source (0: one per target, a check that no two files of a target clash)")
option(LINDOREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# The CI build (test.sh) turns this on; a developer's build keeps warnings as warnings.
option(LINDOREL_WERROR "Treat warnings in the project's own code as errors" OFF)

if(LINDOREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

set(LINDOREL_PCH_QT_CORE
    <QByteArray> <QDateTime> <QHash> <QList> <QMap> <QObject> <QSet> <QString> <QStringList>
    <QVariant> <QVector> <algorithm> <functional> <memory> <vector>)
set(LINDOREL_PCH_QT_WIDGETS ${LINDOREL_PCH_QT_CORE} <QWidget> <QDialog> <QPainter> <QEvent>)

set(_pch_src "${CMAKE_BINARY_DIR}/lindorel_pch.cpp")
if(NOT EXISTS "${_pch_src}")
    file(WRITE "${_pch_src}" "// Holder of a shared precompiled header.\n")
endif()

# The holders: tiny object libraries whose only job is to compile each kind's
# precompiled header once.
add_library(lindorel_pch_core OBJECT "${_pch_src}")
target_link_libraries(lindorel_pch_core PRIVATE Qt6::Core Qt6::Gui)
target_precompile_headers(lindorel_pch_core PRIVATE ${LINDOREL_PCH_QT_CORE})

add_library(lindorel_pch_widgets OBJECT "${_pch_src}")
target_link_libraries(lindorel_pch_widgets PRIVATE Qt6::Widgets)
target_precompile_headers(lindorel_pch_widgets PRIVATE ${LINDOREL_PCH_QT_WIDGETS})

# Test sources are compiled without optimisation: they are most of the build's
# compile time (GoogleTest's macros are costly to optimise) and little of the
# tests' run time, which is spent in the optimised libraries they call. Their
# precompiled header is built with the same flag, or the compiler would refuse it.
set(LINDOREL_TEST_COMPILE_OPTIONS -O0)

if(BUILD_TESTING)
    add_library(lindorel_pch_tests OBJECT "${_pch_src}")
    target_link_libraries(lindorel_pch_tests PRIVATE Qt6::Core GTest::gtest GTest::gmock)
    target_compile_options(lindorel_pch_tests PRIVATE ${LINDOREL_TEST_COMPILE_OPTIONS})
    target_precompile_headers(lindorel_pch_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${LINDOREL_PCH_QT_CORE})
endif()

# Warnings of our own sources, made errors under LINDOREL_WERROR. Qt's and
# GoogleTest's headers come in as system headers and stay quiet; moc's output
# (each target's mocs_compilation.cpp) is not ours, so it keeps warnings as warnings.
function(lindorel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(LINDOREL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
        get_target_property(_automoc ${target} AUTOMOC)
        if(_automoc)
            set_source_files_properties(
                "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
                TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-error)
        endif()
    endif()
endfunction()

# Moc for a target, as little as its sources need. A target whose sources
# declare no Qt meta-object gets no moc step at all. A target whose headers
# declare none (its moc output is all included by its .cpp files as "x.moc")
# gets an empty mocs_compilation.cpp, which is compiled without the shared
# precompiled header: loading that header costs a few seconds of CPU for an
# empty file, and most targets are of this kind.
function(_lindorel_moc_needs target)
    get_target_property(_srcs ${target} SOURCES)
    set(_any FALSE)
    set(_headers FALSE)
    foreach(_src IN LISTS _srcs)
        if(NOT IS_ABSOLUTE "${_src}")
            set(_src "${CMAKE_CURRENT_SOURCE_DIR}/${_src}")
        endif()
        if(NOT EXISTS "${_src}")
            continue()
        endif()
        file(STRINGS "${_src}" _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(_hits)
            set(_any TRUE)
            if(_src MATCHES "\\.h$")
                set(_headers TRUE)
            endif()
        endif()
    endforeach()
    if(NOT _any)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    elseif(NOT _headers)
        set_source_files_properties(
            "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# True when the link libraries bring Qt Widgets in (the target is of the widgets kind).
function(_lindorel_uses_widgets out)
    set(_w FALSE)
    foreach(lib ${ARGN})
        if(lib STREQUAL "Qt6::Widgets" OR lib MATCHES "_ui$" OR lib STREQUAL "lindorel_app")
            set(_w TRUE)
        endif()
    endforeach()
    set(${out} ${_w} PARENT_SCOPE)
endfunction()

# lindorel_add_library(<name> [DIR <folder>] [RECURSE] [PUBLIC <libs...>] [LIBS <libs...>])
# Builds lindorel_<name> from <folder>/*.cpp (with RECURSE: every subfolder's
# too; tests/ folders are always left out), alias Lindorel::<name>.
# PUBLIC: libraries whose headers this library's public headers include;
# LIBS: libraries used only inside (linked PRIVATE).
function(lindorel_add_library name)
    cmake_parse_arguments(ARG "RECURSE" "DIR" "LIBS;PUBLIC" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    if(ARG_RECURSE)
        file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
        list(FILTER _srcs EXCLUDE REGEX "/tests/")
        # A subfolder with its own CMakeLists.txt is its own library (a
        # widget half such as model/ui): its sources are not this one's.
        file(GLOB_RECURSE _subprojects CONFIGURE_DEPENDS "${ARG_DIR}/*/CMakeLists.txt")
        foreach(_sub IN LISTS _subprojects)
            get_filename_component(_subdir "${_sub}" DIRECTORY)
            set(_kept)
            foreach(_src IN LISTS _srcs)
                string(FIND "${_src}" "${_subdir}/" _at)
                if(NOT _at EQUAL 0)
                    list(APPEND _kept "${_src}")
                endif()
            endforeach()
            set(_srcs ${_kept})
        endforeach()
    else()
        file(GLOB _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
    endif()
    add_library(lindorel_${name} STATIC ${_srcs})
    add_library(Lindorel::${name} ALIAS lindorel_${name})
    target_include_directories(lindorel_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(lindorel_${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_LIBS})
    lindorel_warnings(lindorel_${name})
    _lindorel_moc_needs(lindorel_${name})
    _lindorel_uses_widgets(_w ${ARG_PUBLIC} ${ARG_LIBS})
    if(_w)
        target_precompile_headers(lindorel_${name} REUSE_FROM lindorel_pch_widgets)
    else()
        target_precompile_headers(lindorel_${name} REUSE_FROM lindorel_pch_core)
    endif()
    if(LINDOREL_UNITY_BUILD)
        set_target_properties(lindorel_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LINDOREL_UNITY_BATCH_SIZE})
        # A file-local class used by a class of another file of the same unity
        # source is harmless here; the compiler's warning about it is noise.
        target_compile_options(lindorel_${name} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# lindorel_add_tests(<name> DIR <tests folder> LIBS <libs...> [GUI] [SHARDS <n>])
# One test binary per library: lindorel_<name>_tests, one CTest entry; with
# SHARDS, n entries (<name>_shard0 ...), each running its share of the tests
# through GoogleTest's sharding, so that CTest runs them side by side.
# GUI binaries start a QApplication (offscreen), the others a QCoreApplication.
function(lindorel_add_tests name)
    cmake_parse_arguments(ARG "GUI" "DIR;SHARDS" "LIBS" ${ARGN})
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
    target_link_libraries(${_target} PRIVATE lindorel_testing ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Test)
    target_compile_definitions(${_target} PRIVATE
        LINDOREL_TEST_DATA_DIR="${ARG_DIR}/data"
        LINDOREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        LINDOREL_BUILD_DATA_DIR="${LINDOREL_DATA_DIR}")
    target_compile_options(${_target} PRIVATE ${LINDOREL_TEST_COMPILE_OPTIONS})
    lindorel_warnings(${_target})
    _lindorel_moc_needs(${_target})
    # GoogleTest's assertions expand to an if/else of their own: an assertion
    # under an unbraced if is what the macros are made for, not a dangling else.
    target_compile_options(${_target} PRIVATE -Wno-dangling-else)
    target_precompile_headers(${_target} REUSE_FROM lindorel_pch_tests)
    if(LINDOREL_UNITY_BUILD)
        set_target_properties(${_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LINDOREL_UNITY_BATCH_SIZE})
        target_compile_options(${_target} PRIVATE -Wno-subobject-linkage)
    endif()
    if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
        math(EXPR _last "${ARG_SHARDS} - 1")
        foreach(_i RANGE ${_last})
            add_test(NAME ${name}_shard${_i} COMMAND ${_target})
            set_tests_properties(${name}_shard${_i} PROPERTIES ENVIRONMENT
                "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${_i}")
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${_target})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
