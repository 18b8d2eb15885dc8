# Lays out the sample game's trees: the packaged resources the app ships with and the resource
# trees of the two update versions. Each tree is the packaged sources with the update overlays on
# top, its pictures drawn, and every script but the plain start script encrypted.
# cmake -DSOURCE=... -DOUT=... -DPYTHON=... -DSCRIPTCRYPT=... -DPUBLISHUPDATE=... -P assemble.cmake

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

function(assemble tree layers pictureSets)
  set(dir "${OUT}/${tree}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  # Copied over whatever an earlier layer put there (file(COPY) would skip a file whose time stamp
  # matches, and an overlay's may).
  foreach(layer IN LISTS layers)
    run("${CMAKE_COMMAND}" -E copy_directory "${SOURCE}/${layer}" "${dir}")
  endforeach()
  foreach(set IN LISTS pictureSets)
    run("${PYTHON}" "${SOURCE}/art/pictures.py" ${set} "${dir}")
  endforeach()
  file(GLOB_RECURSE scripts RELATIVE "${dir}" "${dir}/*.lua")
  foreach(script IN LISTS scripts)
    if(NOT script STREQUAL "scripts/main.lua")
      get_filename_component(folder "${dir}/${script}" DIRECTORY)
      run("${SCRIPTCRYPT}" encrypt "${dir}/${script}" "${folder}")
      file(REMOVE "${dir}/${script}")
    endif()
  endforeach()
endfunction()

assemble(packaged "packaged" "packaged")
assemble(update-v1 "packaged;update/v1" "packaged;v1")
assemble(update-v2 "packaged;update/v1;update/v2" "packaged;v1;v2")

# The packaged list: what the app already holds, so that the update check fetches only what
# differs from it. The site written beside it is not needed.
set(scratch "${OUT}/packaged-site")
run("${PUBLISHUPDATE}" --resources "${OUT}/packaged" --out "${scratch}"
    --base-url http://127.0.0.1/ --root-path packaged/list/only
    --static "${OUT}/packaged/Res/filelist-static.plist")
file(REMOVE_RECURSE "${scratch}")
