# SOURCE_DATE_EPOCH, the one date the Windows packages carry, so that every build of a tree gives the same
# bytes: the environment's when it has one (dpkg-buildpackage sets it), else the last commit's time, else
# (a source release has no git) noon UTC of the newest CHANGELOG.md entry's day, the time its Debian
# changelog entry gives. Needs TOP, the source tree.
set(SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
find_program(GIT git)
if(SOURCE_DATE_EPOCH STREQUAL "" AND GIT)
  # Only the tree's own repository: a source release unpacked inside another checkout is not in it.
  execute_process(COMMAND ${GIT} -C ${TOP} rev-parse --show-toplevel --absolute-git-dir
                  OUTPUT_VARIABLE git_dirs RESULT_VARIABLE git_status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(git_status EQUAL 0)
    string(REPLACE "\n" ";" git_dirs "${git_dirs}")
    list(GET git_dirs 0 git_top)
    list(GET git_dirs 1 git_dir)
    file(REAL_PATH ${TOP} real_top)
    file(REAL_PATH ${git_top} git_top)
    if(git_top STREQUAL real_top)
      execute_process(COMMAND ${GIT} -C ${TOP} log -1 --format=%ct
                      OUTPUT_VARIABLE SOURCE_DATE_EPOCH ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      # A new commit or checkout gives a new date.
      if(EXISTS ${git_dir}/logs/HEAD)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
      endif()
    endif()
  endif()
endif()
if(NOT SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  file(STRINGS ${TOP}/CHANGELOG.md heading REGEX "^## [0-9]" LIMIT_COUNT 1)
  if(NOT heading MATCHES "\\(..., ([0-9][0-9]) (...) ([0-9][0-9][0-9][0-9])\\)")
    message(FATAL_ERROR "attractor: CHANGELOG.md's newest entry has no date like (Fri, 25 Dec 2026): ${heading}")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month LESS 0)
    message(FATAL_ERROR "attractor: CHANGELOG.md's newest entry has no month: ${heading}")
  endif()
  # Days since 1970-01-01 of a day of the proleptic Gregorian calendar, its year counted from March.
  math(EXPR march_year "${year} - (11 - ${month}) / 10")
  math(EXPR era "${march_year} / 400")
  math(EXPR year_of_era "${march_year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ((${month} + 10) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR SOURCE_DATE_EPOCH "((${era} * 146097 + ${day_of_era} - 719468) * 86400) + 12 * 3600")
endif()
# Written again only when the date changes: what is dated by it depends on this file, so a new commit
# dates the packages anew.
set(SOURCE_DATE_FILE ${CMAKE_BINARY_DIR}/source_date_epoch)
file(CONFIGURE OUTPUT ${SOURCE_DATE_FILE} CONTENT "${SOURCE_DATE_EPOCH}\n")
