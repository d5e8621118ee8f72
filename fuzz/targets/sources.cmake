# The fuzz targets' entry points, compiled into the libFuzzer programs (fuzz/) and into the test
# that replays the stored inputs (tests/fuzz/).
set(keelwise_fuzz_target_sources
    ${CMAKE_CURRENT_LIST_DIR}/fuzztargets.h
    ${CMAKE_CURRENT_LIST_DIR}/promise.cpp
    ${CMAKE_CURRENT_LIST_DIR}/world.h
    ${CMAKE_CURRENT_LIST_DIR}/world.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jsontape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pm5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/connectioncode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sessionfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/broadcast.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phrases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/livereplies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/account.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bluetooth.cpp)
set(keelwise_fuzz_target_libs catchboard_session catchboard_account catchboard_results)
