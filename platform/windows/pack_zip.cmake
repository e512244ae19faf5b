# Packs the zip of the Windows programs, run by package.cmake at build time:
#   cmake -DFILES=<files> -DFOLDER=<package folder> -DNAME=<folder in the zip> -DZIP=<zip> -DZIP_COMMAND=<zip>
#         -DSOURCE_DATE_EPOCH=<seconds> -P pack_zip.cmake
# The folder is made anew each time, so that it holds these files and nothing left over; the installer is
# made from it too. Its files get fixed permissions and the one date, and Info-ZIP packs them in the order
# given, without the owner or any other time (-X), the dates in UTC: the same zip from every build.
file(REMOVE_RECURSE ${FOLDER})
file(REMOVE ${ZIP})
set(entries ${NAME}/)
file(MAKE_DIRECTORY ${FOLDER}/${NAME})
set(executable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  set(permissions ${readable})
  if(name MATCHES "\\.(exe|scr)$")
    set(permissions ${executable})
  endif()
  file(COPY ${file} DESTINATION ${FOLDER}/${NAME} FILE_PERMISSIONS ${permissions})
  list(APPEND entries ${NAME}/${name})
endforeach()
file(CHMOD ${FOLDER}/${NAME} PERMISSIONS ${executable})
execute_process(COMMAND touch --no-dereference --date=@${SOURCE_DATE_EPOCH} ${entries}
                WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_COMMAND} -X -q ${ZIP} ${entries}
                WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
