# keelwise_qml_module(<target> URI <uri> ...): one folder's static QML module, holding every
# .qml file of the folder as the folder's library holds every source file, so a new view is one
# new file. Its plugin is recorded so src/app links and imports every module without a shared
# source file naming it; the other arguments go to qt_add_qml_module unchanged.
function(keelwise_qml_module target)
    cmake_parse_arguments(QML "" "URI" "" ${ARGN})
    if(NOT QML_URI)
        message(FATAL_ERROR "keelwise_qml_module(${target}) needs a URI")
    endif()
    file(GLOB qml_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.qml)
    if(qml_files)
        list(APPEND QML_UNPARSED_ARGUMENTS QML_FILES ${qml_files})
    endif()
    # Spelled out rather than left to Qt, so the name Q_IMPORT_QML_PLUGIN needs is known here.
    string(REPLACE "." "_" plugin_class "${QML_URI}Plugin")
    # A folder's existing static library (one its tests link) becomes the module's backing
    # library; Qt refuses STATIC for a target that exists already.
    set(kind STATIC)
    if(TARGET ${target})
        set(kind "")
    endif()
    qt_add_qml_module(${target}
        URI ${QML_URI}
        ${kind}
        PLUGIN_TARGET ${target}plugin
        CLASS_NAME ${plugin_class}
        ${QML_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE keelwise_options)
    set_property(GLOBAL APPEND PROPERTY KEELWISE_QML_PLUGIN_TARGETS ${target}plugin)
    set_property(GLOBAL APPEND PROPERTY KEELWISE_QML_PLUGIN_CLASSES ${plugin_class})
endfunction()

# keelwise_qml_plugins(<target>): an interface library that links every QML module recorded so
# far and carries app/qmlplugins.h, which imports their plugins. Call it once every module's
# folder has been added.
function(keelwise_qml_plugins target)
    get_property(plugin_targets GLOBAL PROPERTY KEELWISE_QML_PLUGIN_TARGETS)
    get_property(plugin_classes GLOBAL PROPERTY KEELWISE_QML_PLUGIN_CLASSES)
    set(imports "")
    foreach(plugin_class IN LISTS plugin_classes)
        string(APPEND imports "Q_IMPORT_QML_PLUGIN(${plugin_class})\n")
    endforeach()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_include)
    file(CONFIGURE OUTPUT ${folder}/app/qmlplugins.h CONTENT [[
#pragma once

// Generated from the QML modules of src/ (keelwise_qml_module). Include it in exactly one source
// file of each program that loads views: it links in every static module's plugin.
#include <QtQml/qqmlextensionplugin.h>

@imports@]] @ONLY)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${folder})
    target_link_libraries(${target} INTERFACE ${plugin_targets})
endfunction()
