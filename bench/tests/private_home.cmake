# A benchmark never writes the user's own folders: gedcom_bench reads a file
# whose load writes a report, with HOME and the XDG folders pointing at a
# stand-in user folder and LINDOREL_HOME unset; afterwards the stand-in holds
# nothing and the run's own temporary user folder is gone.
#
# cmake -DBENCH=<gedcom_bench> -DWORK=<scratch folder> -P private_home.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/user" "${WORK}/tmp")
file(WRITE "${WORK}/problems.ged"
"0 HEAD\n1 SOUR bench\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
"0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 DATE not a date at all\n"
"this line is no GEDCOM line\n1 _ODD value\n"
"0 @I2@ INDI\n1 NAME Bo /Lee/\n1 FAMS @F9@\n"
"0 TRLR\n")

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LINDOREL_HOME --unset=XDG_CONFIG_HOME --unset=XDG_CACHE_HOME
            --unset=XDG_STATE_HOME --unset=XDG_DATA_HOME "HOME=${WORK}/user" "TMPDIR=${WORK}/tmp"
            "${BENCH}" "${WORK}/problems.ged"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT out MATCHES "problems +[1-9][0-9]* +report: ")
    message(FATAL_ERROR "the load wrote no report (exit ${rc}):\n${out}\n${err}")
endif()
file(GLOB_RECURSE written LIST_DIRECTORIES true "${WORK}/user/*")
if(written)
    message(FATAL_ERROR "the benchmark wrote into the user's folder:\n${written}")
endif()
file(GLOB left LIST_DIRECTORIES true "${WORK}/tmp/*")
if(left)
    message(FATAL_ERROR "the run's own user folder was left behind:\n${left}")
endif()
file(REMOVE_RECURSE "${WORK}")
