# Run at the end of an install. In a staged install (DESTDIR set, as when the package is made)
# the programs are stripped as Debian's dh_strip strips them, and every file and folder of the
# stage gets the time of the last commit, or SOURCE_DATE_EPOCH where that is set, so that two
# packages of one tree are the same bytes. ORVANTA_SOURCE_DIR and ORVANTA_PROGRAMS are set by the
# install code before this script.
set(stage "$ENV{DESTDIR}")
if(stage STREQUAL "")
    return()
endif()

if(CMAKE_INSTALL_DO_STRIP)
    foreach(program IN LISTS ORVANTA_PROGRAMS)
        execute_process(COMMAND strip --remove-section=.comment --remove-section=.note
                                "${stage}${program}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
    execute_process(COMMAND git -C "${ORVANTA_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch STREQUAL "")
    # CPack stamps the archive's own members with it as well.
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    execute_process(COMMAND find "${stage}" -exec touch -h -d "@${epoch}" {} +
                    COMMAND_ERROR_IS_FATAL ANY)
endif()
