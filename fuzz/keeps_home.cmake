# cmake -DWORK=<folder> -DREPLAYS=<program|...> -P keeps_home.cmake
# Runs each fuzz replay program on its seeds with a home of its own (HOME and
# the XDG folders in WORK, LINDOREL_HOME unset, as a user's shell has it) and
# fails when a replay fails or leaves anything in that home: the replays keep
# their per-user state in a temporary folder, never in the user's.
if(NOT WORK OR NOT REPLAYS)
    message(FATAL_ERROR "WORK and REPLAYS are needed")
endif()
string(REPLACE "|" ";" REPLAYS "${REPLAYS}")
foreach(replay IN LISTS REPLAYS)
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env --unset=LINDOREL_HOME "HOME=${WORK}" "XDG_CONFIG_HOME=${WORK}/.config"
                "XDG_DATA_HOME=${WORK}/.local/share" "XDG_CACHE_HOME=${WORK}/.cache" QT_QPA_PLATFORM=offscreen
                "${replay}"
        RESULT_VARIABLE result
        OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${replay} failed: ${result}")
    endif()
    # The font cache is the system's business, not the program's.
    file(REMOVE_RECURSE "${WORK}/.cache/fontconfig")
    file(GLOB_RECURSE left LIST_DIRECTORIES false "${WORK}/*" "${WORK}/.*")
    if(left)
        list(JOIN left "\n  " shown)
        message(FATAL_ERROR "${replay} wrote in the user's home:\n  ${shown}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "every replay kept out of the home")
