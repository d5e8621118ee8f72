# cmake -DVALIDATE=<desktop-file-validate> -DENTRY=<file.desktop> -DICONS=<folder> -P this: fails
# unless the entry validates, its icon is a scalable icon in the folder, and it claims no file
# type or file argument (the program opens no file the desktop hands it).
execute_process(COMMAND ${VALIDATE} ${ENTRY} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate ${ENTRY}:\n${out}")
endif()
file(STRINGS ${ENTRY} icon REGEX "^Icon=")
string(REPLACE "Icon=" "" icon "${icon}")
if(icon STREQUAL "" OR NOT EXISTS ${ICONS}/${icon}.svg)
    message(FATAL_ERROR "The entry's icon \"${icon}\" is not ${ICONS}/<icon>.svg")
endif()
file(STRINGS ${ENTRY} claims REGEX "^MimeType=|^Exec=.*%[fFuU]")
if(claims)
    message(FATAL_ERROR "The entry claims files it does not open: ${claims}")
endif()
