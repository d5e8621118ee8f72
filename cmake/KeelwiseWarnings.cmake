# Flags every target of ours shares: strict warnings, no implicit ASCII casts, optional sanitizers.
add_library(keelwise_options INTERFACE)
target_compile_options(keelwise_options INTERFACE -Wall -Wextra -Wpedantic)
if(KEELWISE_WERROR)
    target_compile_options(keelwise_options INTERFACE -Werror)
endif()
target_compile_definitions(keelwise_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
if(KEELWISE_SANITIZE)
    target_compile_options(keelwise_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(keelwise_options INTERFACE -fsanitize=address,undefined)
endif()

# keelwise_library(name folder-sources...) : one static library per subsystem folder.
function(keelwise_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC keelwise_options)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
