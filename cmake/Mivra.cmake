# Build helpers shared by every module, test and benchmark.

# A test's own code drives the libraries it checks, which keep the build type's optimisation;
# compiled for debugging instead, a test unit builds in about two thirds of the time.
set(MIVRA_TEST_COMPILE_OPTIONS -Og)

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

# A test's CTest properties. COST, the seconds it takes on two cores, is given to the few long
# suites: CTest starts the costliest first, so a fresh build's first run (which has no times of
# earlier runs) does not end waiting on a long suite started last.
function(mivra_test_properties name timeout labels cost)
    if(NOT timeout)
        set(timeout 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} LABELS "${labels}")
    if(cost)
        set_tests_properties(${name} PROPERTIES COST ${cost})
    endif()
endfunction()

# mivra_add_test(NAME SOURCES ... [LIBRARIES ...] [QML_IMPORTS ...] [TIMEOUT s] [COST s]
#     [LABELS ...])
# One QtTest executable, run by CTest through Tests/run-test: a fresh private HOME and XDG folders,
# TZ=UTC, the C.UTF-8 locale and the offscreen platform for every run.
function(mivra_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT;COST" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_compile_options(${name} PRIVATE ${MIVRA_TEST_COMPILE_OPTIONS})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBRARIES})
    add_test(NAME ${name}
        COMMAND "${PROJECT_SOURCE_DIR}/Tests/run-test" $<TARGET_FILE:${name}>)
    mivra_test_properties(${name} "${T_TIMEOUT}" "${T_LABELS}" "${T_COST}")
    # Pictures the view tests save for review land in build/test-output; the test finds it, and
    # the programs it starts, through Tests/Support/BuildPaths.h.
    file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/test-output")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/Tests/Support")
endfunction()

# mivra_add_test_group(PROGRAM TEST NAME SOURCES ... [LIBRARIES ...] [TIMEOUT s] [COST s]
#     [LABELS ...] [TEST NAME ...]...): a folder's suites in one QtTest executable PROGRAM linking
# every test's LIBRARIES, with Tests/Support/SuiteMain.cpp as its main. Each CTest test NAME runs,
# as mivra_add_test would, in a process of its own the suite registered
# (Tests/Support/SuiteRegistry.h) in the first .cpp of its SOURCES: `PROGRAM <that file's name
# without extension>`. The suites share unity batches like any sources, so a file's helpers have
# names no other suite there uses.
function(mivra_add_test_group program)
    set(count 0)
    foreach(arg IN LISTS ARGN)
        if(arg STREQUAL "TEST")
            math(EXPR count "${count} + 1")
            set(test_${count} "")
        elseif(count EQUAL 0)
            message(FATAL_ERROR "mivra_add_test_group(${program}): '${arg}' before the first TEST")
        else()
            list(APPEND test_${count} "${arg}")
        endif()
    endforeach()
    add_executable(${program} "${PROJECT_SOURCE_DIR}/Tests/Support/SuiteMain.cpp"
        "${PROJECT_SOURCE_DIR}/Tests/Support/SuiteRegistry.h")
    target_compile_options(${program} PRIVATE ${MIVRA_TEST_COMPILE_OPTIONS})
    target_link_libraries(${program} PRIVATE Qt6::Test)
    target_include_directories(${program} PRIVATE "${PROJECT_SOURCE_DIR}/Tests/Support")
    file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/test-output")
    foreach(index RANGE 1 ${count})
        list(POP_FRONT test_${index} name)
        cmake_parse_arguments(T "" "TIMEOUT;COST" "SOURCES;LIBRARIES;LABELS" ${test_${index}})
        target_sources(${program} PRIVATE ${T_SOURCES})
        target_link_libraries(${program} PRIVATE ${T_LIBRARIES})
        set(units ${T_SOURCES})
        list(FILTER units INCLUDE REGEX "\\.cpp$")
        if(NOT units)
            message(FATAL_ERROR "mivra_add_test_group(${program}): ${name} has no .cpp source")
        endif()
        list(GET units 0 unit)
        get_filename_component(suite "${unit}" NAME_WLE)
        add_test(NAME ${name}
            COMMAND "${PROJECT_SOURCE_DIR}/Tests/run-test" $<TARGET_FILE:${program}> ${suite})
        mivra_test_properties(${name} "${T_TIMEOUT}" "${T_LABELS}" "${T_COST}")
    endforeach()
endfunction()

# mivra_add_bench(NAME SOURCES ... [LIBRARIES ...]): a benchmark executable under build/benchmarks/,
# run by scripts/bench; it prints one line.
function(mivra_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBRARIES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/benchmarks")
endfunction()

# mivra_add_bench_group(PROGRAM BENCHES NAME... [SOURCES ...] [LIBRARIES ...]): benchmarks NAME.cpp
# that share their sources and libraries in one executable PROGRAM, with
# Tests/Support/SuiteMain.cpp as its main (each registers its main, Tests/Support/SuiteRegistry.h);
# build/benchmarks/NAME runs `PROGRAM NAME` in a process of its own for scripts/bench.
function(mivra_add_bench_group program)
    cmake_parse_arguments(B "" "" "BENCHES;SOURCES;LIBRARIES" ${ARGN})
    add_executable(${program} "${PROJECT_SOURCE_DIR}/Tests/Support/SuiteMain.cpp"
        "${PROJECT_SOURCE_DIR}/Tests/Support/SuiteRegistry.h" ${B_SOURCES})
    target_link_libraries(${program} PRIVATE Qt6::Core ${B_LIBRARIES})
    target_include_directories(${program} PRIVATE "${PROJECT_SOURCE_DIR}/Tests/Support")
    set_target_properties(${program} PROPERTIES UNITY_BUILD OFF)
    foreach(name IN LISTS B_BENCHES)
        target_sources(${program} PRIVATE ${name}.cpp)
        file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/benchmarks/${name}"
            CONTENT "#!/bin/sh\nexec \"$<TARGET_FILE:${program}>\" ${name} \"$@\"\n"
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                WORLD_READ WORLD_EXECUTE)
    endforeach()
endfunction()

# mivra_register_qml_module(TARGET): the program links this QML module and its plugin and imports
# the plugin (see mivra_link_qml_modules); called once per module.
function(mivra_register_qml_module target)
    set_property(GLOBAL APPEND PROPERTY MIVRA_QML_MODULES ${target})
endfunction()

# mivra_add_feature(Name [SOURCES ...] [QML_FILES ...] [LIBRARIES ...] [DEPENDENCIES ...]):
# one feature folder (Sources/Mivra/Features/<Name>/): the static library Mivra<Name> with its
# models (Qt Qml, no Qt Quick) and the QML module Mivra.<Name> with its views, registered with the
# program. LIBRARIES are linked publicly; DEPENDENCIES are other QML modules it imports.
function(mivra_add_feature name)
    cmake_parse_arguments(F "" "" "SOURCES;QML_FILES;LIBRARIES;DEPENDENCIES" ${ARGN})
    set(target Mivra${name})
    qt_add_library(${target} STATIC)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Sources/Mivra)
    target_link_libraries(${target} PUBLIC Qt6::Qml ${F_LIBRARIES})
    qt_add_qml_module(${target}
        URI Mivra.${name}
        VERSION 1.0
        DEPENDENCIES QtQuick ${F_DEPENDENCIES}
        SOURCES ${F_SOURCES}
        QML_FILES ${F_QML_FILES})
    mivra_register_qml_module(${target})
    list(TRANSFORM F_QML_FILES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE qml_paths)
    set_target_properties(${target} PROPERTIES MIVRA_QML_PATHS "${qml_paths}"
        MIVRA_QML_DEPENDENCIES "${F_DEPENDENCIES}")
    set_property(GLOBAL APPEND PROPERTY MIVRA_FEATURES ${target})
    get_property(checking GLOBAL PROPERTY MIVRA_FEATURE_CHECK_DEFERRED)
    if(NOT checking)
        set_property(GLOBAL PROPERTY MIVRA_FEATURE_CHECK_DEFERRED TRUE)
        cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL mivra_check_feature_links)
    endif()
endfunction()

# A feature stands on the kit, the rule libraries, the contracts and the services, never on another
# feature: a piece two features need moves down. The meeting page composes features and may link
# and import them.
set(MIVRA_FEATURE_COMPOSERS MivraMeetingPage)
# The recording engine and the sound server are reached only by the screens that record: the
# recorder page, the live screen and the overlay; every other feature knows the recorder through
# its contract.
set(MIVRA_RECORDING_FEATURES MivraRecorderScreen MivraLiveMeeting MivraOverlay)
set(MIVRA_RECORDING_LIBRARIES MivraRecorder MivraRecording MivraPlatformAudio)
# The program's centre is the shell's: a feature's views take the services they use as typed
# properties from the window, never from the centre's module.
set(MIVRA_CENTRE_MODULE Mivra.App)
set(MIVRA_CENTRE_LIBRARIES MivraApp MivraAppplugin MivraCallPrompt MivraBootstrap)

# The libraries TARGET links, directly or through others, into OUT. Imported targets are leaves
# unless FOLLOW_IMPORTED is given (then their interface links are walked too).
function(mivra_linked_targets target out)
    cmake_parse_arguments(PARSE_ARGV 2 arg "FOLLOW_IMPORTED" "" "")
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        get_target_property(imported ${current} IMPORTED)
        if(imported AND NOT arg_FOLLOW_IMPORTED)
            continue()
        elseif(imported)
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link MATCHES "^\\$<" OR NOT TARGET ${link} OR link IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${link})
            list(APPEND queue ${link})
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a feature reaches another feature, but for the composers: by
# linking its library or its QML plugin, by naming its module among the QML dependencies, or by
# importing it in one of its QML files; when a feature other than the recording screens reaches
# the recording engine or the sound server; or when a feature links the program's centre, names
# its module or one of its QML files imports it.
function(mivra_check_feature_links)
    get_property(features GLOBAL PROPERTY MIVRA_FEATURES)
    set(faults "")
    foreach(feature IN LISTS features)
        if(feature IN_LIST MIVRA_FEATURE_COMPOSERS)
            continue()
        endif()
        mivra_linked_targets(${feature} linked)
        get_target_property(dependencies ${feature} MIVRA_QML_DEPENDENCIES)
        get_target_property(qml_paths ${feature} MIVRA_QML_PATHS)
        set(imported "")
        foreach(path IN LISTS qml_paths)
            file(STRINGS "${path}" imports REGEX "^import Mivra\\.[A-Za-z]+")
            foreach(line IN LISTS imports)
                string(REGEX REPLACE "^import (Mivra\\.[A-Za-z]+).*" "\\1" uri "${line}")
                list(APPEND imported ${uri})
                if(uri STREQUAL MIVRA_CENTRE_MODULE)
                    get_filename_component(file "${path}" NAME)
                    list(APPEND faults "${feature} imports ${uri} in ${file}")
                endif()
            endforeach()
        endforeach()
        foreach(library IN LISTS MIVRA_CENTRE_LIBRARIES)
            if(library IN_LIST linked)
                list(APPEND faults "${feature} reaches ${library}")
            endif()
        endforeach()
        if(MIVRA_CENTRE_MODULE IN_LIST dependencies)
            list(APPEND faults "${feature} depends on ${MIVRA_CENTRE_MODULE}")
        endif()
        if(NOT feature IN_LIST MIVRA_RECORDING_FEATURES)
            foreach(library IN LISTS MIVRA_RECORDING_LIBRARIES)
                if(library IN_LIST linked)
                    list(APPEND faults "${feature} reaches ${library}")
                endif()
            endforeach()
        endif()
        foreach(other IN LISTS features)
            if(other STREQUAL feature)
                continue()
            endif()
            get_target_property(uri ${other} QT_QML_MODULE_URI)
            if(other IN_LIST linked OR "${other}plugin" IN_LIST linked)
                list(APPEND faults "${feature} links ${other}")
            elseif(uri IN_LIST dependencies OR uri IN_LIST imported)
                list(APPEND faults "${feature} imports ${uri}")
            endif()
        endforeach()
    endforeach()
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "A feature reaches what it may not (move the shared piece down to the "
            "kit, a rule library or the contracts; only the meeting page composes features, "
            "only the recording screens reach the recording engine, and a page takes the "
            "window's services as typed properties the shell hands it):\n  ${text}")
    endif()
endfunction()

# mivra_link_qml_modules(PROGRAM): links every registered QML module with its plugin into PROGRAM
# and generates the Q_IMPORT_QML_PLUGIN lines; deferred to the end of the configuration so
# modules in any folder count.
function(mivra_link_qml_modules program)
    get_property(modules GLOBAL PROPERTY MIVRA_QML_MODULES)
    set(lines "// Generated by mivra_link_qml_modules(): every QML module of the program.\n")
    string(APPEND lines "#include <QtQml/qqmlextensionplugin.h>\n")
    foreach(module IN LISTS modules)
        get_target_property(uri ${module} QT_QML_MODULE_URI)
        string(REPLACE "." "_" plugin "${uri}")
        string(APPEND lines "Q_IMPORT_QML_PLUGIN(${plugin}Plugin)\n")
        target_link_libraries(${program} PRIVATE ${module} ${module}plugin)
    endforeach()
    set(file "${PROJECT_BINARY_DIR}/${program}_qml_modules.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT "${lines}")
    target_sources(${program} PRIVATE "${file}")
    # Alone, so a source that imports one of the plugins itself may share a unity batch.
    set_source_files_properties("${file}" TARGET_DIRECTORY ${program}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# mivra_use_every_qml_module(TARGET): TARGET (the program, or a test that loads the whole window)
# links and imports every QML module registered anywhere in the tree.
function(mivra_use_every_qml_module target)
    # A deferred call reads its arguments when it runs: name the target now.
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL mivra_link_qml_modules [[${target}]])")
endfunction()

# The Qt and QCoro modules TARGET links, directly or through other targets, as names like
# Qt6::Quick, into OUT.
function(mivra_linked_modules target out)
    mivra_linked_targets(${target} linked FOLLOW_IMPORTED)
    list(FILTER linked INCLUDE REGEX "^(Qt6|QCoro6)::")
    set(${out} ${linked} PARENT_SCOPE)
endfunction()

# Every target defined in DIR and the folders below it, into OUT.
function(mivra_targets_below dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        mivra_targets_below("${child}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# mivra_precompile_headers(): the Qt, QCoro and standard headers most sources include are parsed
# once, into a precompiled header that libraries and tests reuse. All targets compile with the same
# flags; a header set may hold only headers of modules a target links, and Qt's test headers change
# with whether Qt Gui and Qt Network are linked. So there are a few sets, each built by a small
# library of its own, and each target reuses the first that fits it. Called deferred, once every
# target exists.
function(mivra_precompile_headers)
    set(core <algorithm> <cmath> <functional> <memory> <optional> <utility> <vector>
        <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QHash> <QtCore/QJsonArray>
        <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QJsonValue> <QtCore/QList>
        <QtCore/QLoggingCategory> <QtCore/QObject> <QtCore/QPointer>
        <QtCore/QRegularExpression> <QtCore/QSet> <QtCore/QString> <QtCore/QStringList>
        <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant> <QtCore/QAbstractListModel>)
    set(app ${core} <QtQml/qqmlregistration.h> <QCoro/QCoroTask> <QtNetwork/QNetworkReply>
        <QtNetwork/QNetworkAccessManager>)
    set(quick <QtGui/QGuiApplication> <QtQml/QQmlComponent> <QtQuick/QQuickItem>
        <QtQuick/QQuickWindow>)
    set(test <QtTest/QTest> <QtTest/QSignalSpy>)
    # Each set: its name, the modules a target must link, the modules it must not link (for the
    # test sets, whose headers differ by them: Qt's test header pulls in its widget helpers when
    # Qt Widgets is linked), and its headers.
    set(sets
        "Quick|Qml,QCoro,Network,Quick|Test|app,quick"
        "App|Qml,QCoro,Network|Test|app"
        "Core||Test|core"
        "WidgetsTest|Test,Gui,Network,Qml,QCoro,Quick,Widgets||app,quick,test"
        "QuickTest|Test,Gui,Network,Qml,QCoro,Quick|Widgets|app,quick,test"
        "GuiTest|Test,Gui,Network|Widgets|core,test"
        "NetworkTest|Test,Network,Qml,QCoro|Gui|app,test"
        "Test|Test|Gui,Network|core,test")
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/mivra-precompiled.cpp"
        CONTENT "// The unit that builds a precompiled header set.\n")

    mivra_targets_below("${PROJECT_SOURCE_DIR}" targets)
    # A header set is built with the options of the targets that reuse it: the project's, or the
    # project's and the tests' own (a set of its own, its name ending in ForTests). A target with
    # other options compiles apart.
    get_property(project_options DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY COMPILE_OPTIONS)
    set(reusing 0)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(options ${target} COMPILE_OPTIONS)
        if("${options}" STREQUAL "${project_options}")
            set(flavour "")
        elseif("${options}" STREQUAL "${project_options};${MIVRA_TEST_COMPILE_OPTIONS}")
            set(flavour ForTests)
        else()
            continue()
        endif()
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR own)
            continue()
        endif()
        mivra_linked_modules(${target} qualified)
        if(NOT "Qt6::Core" IN_LIST qualified)
            continue()
        endif()
        # Qt6::Quick as Quick, QCoro6::Core as QCoro.
        set(linked "")
        foreach(module IN LISTS qualified)
            if(module STREQUAL "QCoro6::Core")
                list(APPEND linked QCoro)
            elseif(module MATCHES "^Qt6::(.*)$")
                list(APPEND linked ${CMAKE_MATCH_1})
            endif()
        endforeach()
        foreach(set IN LISTS sets)
            string(REPLACE "|" ";" fields "${set}")
            list(GET fields 0 name)
            list(GET fields 1 required)
            list(GET fields 2 excluded)
            list(GET fields 3 parts)
            string(REPLACE "," ";" required "${required}")
            string(REPLACE "," ";" excluded "${excluded}")
            string(REPLACE "," ";" parts "${parts}")
            set(fits TRUE)
            foreach(module IN LISTS required)
                if(NOT module IN_LIST linked)
                    set(fits FALSE)
                endif()
            endforeach()
            foreach(module IN LISTS excluded)
                if(module IN_LIST linked)
                    set(fits FALSE)
                endif()
            endforeach()
            if(NOT fits)
                continue()
            endif()
            set(host MivraPrecompiled${name}${flavour})
            if(NOT TARGET ${host})
                set(headers "")
                foreach(part IN LISTS parts)
                    list(APPEND headers ${${part}})
                endforeach()
                list(REMOVE_DUPLICATES headers)
                set(links Qt6::Core)
                foreach(module IN LISTS required)
                    if(module STREQUAL "QCoro")
                        list(APPEND links QCoro6::Core)
                    else()
                        list(APPEND links Qt6::${module})
                    endif()
                endforeach()
                add_library(${host} STATIC "${PROJECT_BINARY_DIR}/mivra-precompiled.cpp")
                target_link_libraries(${host} PRIVATE ${links})
                target_precompile_headers(${host} PRIVATE ${headers})
                set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
                    UNITY_BUILD OFF)
                # Writes the header's checksum beside it, which ccache hashes for every object
                # built on it in place of the header's bytes (cmake/precompile).
                set_property(TARGET ${host} PROPERTY CXX_COMPILER_LAUNCHER
                    "${PROJECT_SOURCE_DIR}/cmake/precompile" "${PROJECT_SOURCE_DIR}"
                    ${CMAKE_CXX_COMPILER_LAUNCHER})
                if(flavour)
                    target_compile_options(${host} PRIVATE ${MIVRA_TEST_COMPILE_OPTIONS})
                endif()
            endif()
            set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host})
            math(EXPR reusing "${reusing} + 1")
            set_property(GLOBAL APPEND PROPERTY MIVRA_PRECOMPILED_${name}${flavour} ${target})
            break()
        endforeach()
    endforeach()
    message(STATUS "Precompiled headers: ${reusing} targets reuse a header set")

    # A target with a single source of its own compiles it as it is: a unity unit around one file
    # saves nothing, and its text would name the checkout's folder, which ccache cannot map to
    # another clone's without running the preprocessor.
    foreach(target IN LISTS targets)
        get_target_property(unity ${target} UNITY_BUILD)
        get_target_property(sources ${target} SOURCES)
        if(NOT unity OR NOT sources)
            continue()
        endif()
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
        list(LENGTH sources count)
        if(count LESS 2)
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        endif()
    endforeach()
    if(MIVRA_DEBUG_PCH)
        foreach(set IN LISTS sets)
            string(REGEX REPLACE "\\|.*" "" name "${set}")
            foreach(flavour "" ForTests)
                get_property(users GLOBAL PROPERTY MIVRA_PRECOMPILED_${name}${flavour})
                if(users)
                    message(STATUS "  ${name}${flavour}: ${users}")
                endif()
            endforeach()
        endforeach()
    endif()
endfunction()
# mivra_batch_compiled_qml(): the C++ qmlcachegen writes for each QML file costs little beside
# the Qt headers every such file parses again, so each module compiles its compiled QML eight
# files to a unit. The generated files keep all they define in a namespace of their own; every
# other source is compiled alone as before. Called deferred, once Qt has added the generated files.
function(mivra_batch_compiled_qml)
    get_property(modules GLOBAL PROPERTY MIVRA_QML_MODULES)
    foreach(module IN LISTS modules)
        get_target_property(sources ${module} SOURCES)
        get_target_property(dir ${module} SOURCE_DIR)
        set(others)
        set(batched 0)
        foreach(source IN LISTS sources)
            if(source MATCHES "/\\.rcc/qmlcache/[^/]*_(qml|js|mjs)\\.cpp$")
                math(EXPR batched "${batched} + 1")
            else()
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}")
                list(APPEND others "${source}")
            endif()
        endforeach()
        message(STATUS "${module}: ${batched} compiled QML files")
        if(others)
            set_source_files_properties(${others} TARGET_DIRECTORY ${module}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
        set_target_properties(${module} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endforeach()
endfunction()

# mivra_trim_autogen(): the targets Qt makes beside each QML module (its resources, its compiled-QML
# loader, its plugin's import unit) hold generated C++ that needs no moc, yet inherit AUTOMOC and
# would each get a code-generator step of their own; about half of the tree's such steps.
function(mivra_trim_autogen)
    mivra_targets_below("${PROJECT_SOURCE_DIR}" targets)
    set(trimmed 0)
    foreach(target IN LISTS targets)
        if(target MATCHES "(_resources_[0-9]+|_qmlcache|plugin_init)$")
            set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
            math(EXPR trimmed "${trimmed} + 1")
        endif()
    endforeach()
    message(STATUS "Code generators: ${trimmed} generated-code targets run none")
endfunction()

